// Server functions: one data object in (bare, or as `{data}`), a validator
// whose message is the refusal, then the handler.
import { isPlainObject, type PlainObject } from '../themes/look-reader';

export interface ServerFnDefinition<D, R> {
  /** The refusal of a data value that is not an object. */
  refusal: string;
  validate: (data: PlainObject) => D;
  handler: (data: D) => Promise<R>;
}

export type ServerFn<R> = (input?: unknown) => Promise<R>;

function dataOf(input: unknown): unknown {
  return isPlainObject(input) && Object.hasOwn(input, 'data') ? input.data : input;
}

export function defineServerFn<D, R>(definition: ServerFnDefinition<D, R>): ServerFn<R> {
  return async (input) => {
    const data = dataOf(input);
    if (!isPlainObject(data)) throw new Error(definition.refusal);
    return definition.handler(definition.validate(data));
  };
}

/** A function that takes no data at all. */
export function defineNoDataServerFn<R>(handler: () => Promise<R>): ServerFn<R> {
  return () => handler();
}
