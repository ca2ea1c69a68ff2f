// The output window's full-screen switch, for screens where the window manager could not
// place it full-screen by itself.

/** Answers the new mode: true when the document is now full-screen. */
export async function toggleDocumentFullscreen(doc: Document = document): Promise<boolean> {
  if (doc.fullscreenElement) {
    await doc.exitFullscreen();
    return false;
  }
  await doc.documentElement.requestFullscreen();
  return true;
}

export function supportsFullscreen(doc: Document = document): boolean {
  return (
    doc.fullscreenEnabled === true && typeof doc.documentElement.requestFullscreen === 'function'
  );
}

/** Keys typed into a field belong to the field, not to the page's shortcut. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  // jsdom and some embedded views leave isContentEditable unset; the attribute decides.
  if (target.closest('[contenteditable]:not([contenteditable="false"])')) return true;
  return ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}
