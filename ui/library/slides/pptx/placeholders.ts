// Placeholders: a slide's placeholder takes what it does not state itself
// from the matching placeholder of its layout, and that one from the master's.
import { attribute, childElements, firstElement, openingTag, type XmlElement } from './xml-scan';

export interface PlaceholderId {
  /** `type` as written; "obj" when absent, as the format defines. */
  type: string;
  idx: string | null;
}

export interface PlaceholderShape {
  id: PlaceholderId;
  shape: XmlElement;
}

/** The placeholder a shape's body declares, or null for a shape of its own. */
export function placeholderOf(shapeBody: string): PlaceholderId | null {
  const properties = firstElement(shapeBody, 'p:nvSpPr') ?? firstElement(shapeBody, 'p:nvPicPr');
  const tag = properties === null ? null : openingTag(properties.body, 'p:ph');
  if (tag === null) return null;
  return { type: attribute(tag, 'type') ?? 'obj', idx: attribute(tag, 'idx') };
}

/** Titles match titles and body-like placeholders match the body, whatever their exact type. */
function family(type: string): string {
  if (type === 'ctrTitle') return 'title';
  if (type === 'obj' || type === 'subTitle') return 'body';
  return type;
}

export function isTitle(id: PlaceholderId | null): boolean {
  return id !== null && family(id.type) === 'title';
}

/** The placeholders of a layout's or master's shape tree, in document order. */
export function placeholdersIn(xml: string): PlaceholderShape[] {
  const tree = firstElement(xml, 'p:spTree')?.body ?? '';
  const found: PlaceholderShape[] = [];
  for (const { element } of childElements(tree, ['p:sp'])) {
    const id = placeholderOf(element.body);
    if (id !== null) found.push({ id, shape: element });
  }
  return found;
}

/** The placeholder that `id` inherits from: by `idx`, else by type, else by family. */
export function matchPlaceholder(
  candidates: readonly PlaceholderShape[],
  id: PlaceholderId,
): PlaceholderShape | null {
  const byIdx = id.idx === null ? undefined : candidates.find((c) => c.id.idx === id.idx);
  return (
    byIdx ??
    candidates.find((c) => c.id.type === id.type) ??
    candidates.find((c) => family(c.id.type) === family(id.type)) ??
    null
  );
}
