// Tickets for list loads: a local change (create, delete, import) bumps the
// guard, so a load that began before it cannot overwrite the change.
export interface RequestTicket {
  isCurrent(): boolean;
}

export interface RequestGuard {
  begin(): RequestTicket;
  bump(): void;
}

export function createRequestGuard(): RequestGuard {
  let generation = 0;
  return {
    begin() {
      const taken = generation;
      return { isCurrent: () => taken === generation };
    },
    bump() {
      generation += 1;
    },
  };
}
