// The address of a presentation window's page, beside the operator's page so
// that a build served from a sub-folder still finds its siblings.

export type PresentationWindowLabel = 'output' | 'confidence';

const PAGE_NAMES: Record<PresentationWindowLabel, string> = {
  output: 'output-desktop.html',
  confidence: 'confidence-desktop.html',
};

export function pageName(which: PresentationWindowLabel): string {
  return PAGE_NAMES[which];
}

// The folder of a page path: a path that names an HTML page loses that name
// (the operator's page is "/index.html" in the desktop shell), a folder path
// is kept, and anything else is taken as a folder.
function folderOf(path: string): string {
  if (path.endsWith('/')) return path;
  const slash = path.lastIndexOf('/');
  const last = path.slice(slash + 1);
  if (last.toLowerCase().endsWith('.html')) return path.slice(0, slash + 1);
  return `${path}/`;
}

export function outputPageUrlFor(
  which: PresentationWindowLabel,
  page: Pick<Location, 'origin' | 'pathname'>,
): string {
  const folder = folderOf(page.pathname || '/');
  return `${page.origin}${folder}${pageName(which)}`;
}

export function outputPageUrl(which: PresentationWindowLabel): string {
  return outputPageUrlFor(which, window.location);
}
