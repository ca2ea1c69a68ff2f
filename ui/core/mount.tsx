import { StrictMode, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';

// Every page has one empty element "root" to render into; a page without it
// is a build fault, so it fails loudly instead of showing a blank window.
export function mountPage(page: ReactNode): void {
  const element = document.getElementById('root');
  if (!element) throw new Error('Missing #root');
  createRoot(element).render(<StrictMode>{page}</StrictMode>);
}
