// The server functions' own repositories object. They are called from plain
// functions as well as from screens, so they cannot read React's context;
// instead the composition root names how the object is made, and the first
// call makes it over the page's one database handle and keeps it for the
// page's life. The repositories hold no state of their own (the live row's
// saves queue per page, not per object), so this object and the one the root
// hands to the screens can work side by side. As with the context, the ground
// cannot name the type: each layer reads it through its own `getRepositories`.
let make: (() => object) | null = null;
let made: object | null = null;

/** Names how the object is made; the next read makes it anew. */
export function setRepositoriesFactory(factory: () => object): void {
  make = factory;
  made = null;
}

/** The memoised repositories, as the calling layer's view of them. */
export function getRepositoriesAs<T extends object>(): T {
  if (made === null) {
    if (make === null) throw new Error('No repositories factory is set.');
    made = make();
  }
  return made as T;
}
