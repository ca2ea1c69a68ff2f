// Whether two live looks are the same for the screens, field by field; the
// theme's look is compared by its JSON text since it arrives as a fresh object.
import type { LookOverride } from '../../library/look-override/look-override';

export function sameLookOverride(a: LookOverride, b: LookOverride): boolean {
  return (
    a.themeId === b.themeId &&
    JSON.stringify(a.theme) === JSON.stringify(b.theme) &&
    a.fontSize === b.fontSize &&
    a.customFontPx === b.customFontPx &&
    a.textCase === b.textCase &&
    a.fontWeight === b.fontWeight &&
    a.fontFamily === b.fontFamily &&
    a.bpmOverride === b.bpmOverride &&
    a.tempoOverride === b.tempoOverride &&
    a.enabled === b.enabled
  );
}
