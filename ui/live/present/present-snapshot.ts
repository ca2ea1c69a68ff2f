// What phones read of the live screen: the text of `present_snapshot`, served
// unchanged by the host's live route. Members that do not apply are left
// out, never written as null; "{}" until the first publish.
export interface PresentSnapshot {
  updatedAt: string;
  blackout: boolean;
  title?: string;
  lines?: string[];
}

export const EMPTY_PRESENT_SNAPSHOT = '{}';
