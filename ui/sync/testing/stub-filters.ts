// The stub backend's reading of the data API's query parameters: column
// filters ("eq.", "gt."), the bracketed "or"/"and" filter with quoted values
// (inside the quotes a backslash takes the next character as it is), order and limit. It is
// strict on purpose: a filter text it cannot read is refused, as the real
// service refuses it, so a client that builds a broken filter fails its test.
import { looseText } from '../loose-text';

export type Row = Record<string, unknown>;
export type Condition = (row: Row) => boolean;

export class FilterSyntaxError extends Error {}

function compare(op: string, left: unknown, right: string): boolean {
  if (left === undefined || left === null) return false;
  const text = looseText(left);
  if (op === 'eq') return text === right;
  if (op === 'gt') return text > right;
  if (op === 'lt') return text < right;
  throw new FilterSyntaxError(`unknown operator ${op}`);
}

// column.op.value at the top level of the query: the value is the whole rest.
export function columnCondition(column: string, filter: string): Condition {
  const dot = filter.indexOf('.');
  if (dot < 0) throw new FilterSyntaxError(`bad filter ${column}=${filter}`);
  const op = filter.slice(0, dot);
  const value = filter.slice(dot + 1);
  compare(op, '', value); // refuses an unknown operator now, not per row
  return (row) => compare(op, row[column], value);
}

// A logic tree text such as (a.eq.1,and(b.gt."x,y",c.eq.2)).
export function logicCondition(kind: 'or' | 'and', text: string): Condition {
  const reader = new LogicReader(text);
  const condition = reader.group(kind);
  if (!reader.done()) throw new FilterSyntaxError(`text after the filter: ${text}`);
  return condition;
}

class LogicReader {
  private at = 0;
  constructor(private readonly text: string) {}

  done(): boolean {
    return this.at === this.text.length;
  }

  group(kind: 'or' | 'and'): Condition {
    this.expect('(');
    const terms: Condition[] = [this.term()];
    while (this.peek() === ',') {
      this.at += 1;
      terms.push(this.term());
    }
    this.expect(')');
    return kind === 'or'
      ? (row) => terms.some((term) => term(row))
      : (row) => terms.every((term) => term(row));
  }

  private term(): Condition {
    for (const kind of ['and', 'or'] as const) {
      if (this.text.startsWith(`${kind}(`, this.at)) {
        this.at += kind.length;
        return this.group(kind);
      }
    }
    const column = this.word();
    this.expect('.');
    const op = this.word();
    this.expect('.');
    const value = this.value();
    compare(op, '', value);
    return (row) => compare(op, row[column], value);
  }

  private word(): string {
    const match = /^[a-z_][a-z0-9_]*/.exec(this.text.slice(this.at));
    if (!match) throw new FilterSyntaxError(`expected a name at ${this.at} in ${this.text}`);
    this.at += match[0].length;
    return match[0];
  }

  private value(): string {
    if (this.peek() !== '"') {
      const match = /^[^,()"]*/.exec(this.text.slice(this.at))!;
      this.at += match[0].length;
      return match[0];
    }
    this.at += 1;
    let out = '';
    for (;;) {
      if (this.at >= this.text.length)
        throw new FilterSyntaxError(`unclosed quote in ${this.text}`);
      const char = this.text[this.at]!;
      this.at += 1;
      if (char === '\\') {
        if (this.at >= this.text.length)
          throw new FilterSyntaxError(`unclosed quote in ${this.text}`);
        out += this.text[this.at]!;
        this.at += 1;
      } else if (char !== '"') {
        out += char;
      } else {
        return out;
      }
    }
  }

  private peek(): string | undefined {
    return this.text[this.at];
  }

  private expect(char: string): void {
    if (this.peek() !== char) {
      throw new FilterSyntaxError(`expected ${char} at ${this.at} in ${this.text}`);
    }
    this.at += 1;
  }
}

export interface RowQuery {
  columns: string[] | null;
  conditions: Condition[];
  order: { column: string; descending: boolean }[];
  limit: number | null;
}

const RESERVED = new Set(['select', 'order', 'limit', 'or', 'and', 'on_conflict']);

export function readRowQuery(params: URLSearchParams): RowQuery {
  const query: RowQuery = { columns: null, conditions: [], order: [], limit: null };
  for (const [name, value] of params) {
    if (name === 'select') {
      query.columns = splitTopLevel(value).map((column) => column.trim());
    } else if (name === 'order') {
      query.order = value.split(',').map((part) => {
        const [column = '', direction = 'asc'] = part.split('.');
        return { column, descending: direction === 'desc' };
      });
    } else if (name === 'limit') {
      query.limit = Number(value);
    } else if (name === 'or' || name === 'and') {
      query.conditions.push(logicCondition(name, value));
    } else if (!RESERVED.has(name)) {
      query.conditions.push(columnCondition(name, value));
    }
  }
  return query;
}

export function runRowQuery(rows: Row[], query: RowQuery): Row[] {
  const kept = rows.filter((row) => query.conditions.every((condition) => condition(row)));
  kept.sort((a, b) => {
    for (const { column, descending } of query.order) {
      const left = looseText(a[column] ?? '');
      const right = looseText(b[column] ?? '');
      if (left !== right) return (left < right ? -1 : 1) * (descending ? -1 : 1);
    }
    return 0;
  });
  return query.limit === null ? kept : kept.slice(0, query.limit);
}

// Commas outside brackets: "a, b(c, d)" is two columns, the second embedded.
export function splitTopLevel(text: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let at = 0; at < text.length; at += 1) {
    if (text[at] === '(') depth += 1;
    else if (text[at] === ')') depth -= 1;
    else if (text[at] === ',' && depth === 0) {
      parts.push(text.slice(start, at));
      start = at + 1;
    }
  }
  parts.push(text.slice(start));
  return parts;
}
