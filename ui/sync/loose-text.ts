// The text of a value that arrived as JSON from outside: a list or object
// becomes its JSON text rather than "[object Object]".
export function looseText(value: unknown): string {
  switch (typeof value) {
    case 'string':
      return value;
    case 'number':
    case 'boolean':
    case 'bigint':
      return String(value);
    case 'object':
      return value === null ? 'null' : (JSON.stringify(value) ?? '');
    default:
      return '';
  }
}
