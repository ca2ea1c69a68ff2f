// The address of one table or remote procedure of the backend's data API,
// with its query parameters. Every name and value is percent-encoded on its
// own, so no value can end its parameter or start another one.
export type RestParams = readonly (readonly [name: string, value: string])[];

// Our own table and procedure names; anything else is a programming error.
const RESOURCE = /^(rpc\/)?[a-z][a-z0-9_]*$/;

export function restPath(resource: string, params: RestParams): string {
  if (!RESOURCE.test(resource)) throw new Error(`Not a backend table: ${resource}`);
  const query = params
    .map(([name, value]) => `${encodeURIComponent(name)}=${encodeURIComponent(value)}`)
    .join('&');
  return `/rest/v1/${resource}${query ? `?${query}` : ''}`;
}
