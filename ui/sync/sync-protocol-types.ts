// The shapes the sync engine's data operations exchange with the backend.
export const SYNC_ENTITY_TYPES = [
  'song',
  'theme',
  'program',
  'program_entry',
  'media_item',
  'slide_deck',
] as const;

export type SyncEntityType = (typeof SYNC_ENTITY_TYPES)[number];

export interface SyncEntity {
  entityType: SyncEntityType;
  entityId: string;
  payload: Record<string, unknown>;
  syncVersion: number;
  updatedAt: string;
  serverUpdatedAt: string;
  deletedAt: string | null;
  originDeviceId: string;
  isConflictCopy: boolean;
  conflictOfEntityId: string | null;
}

export interface SyncEntityKey {
  entityType: SyncEntityType;
  entityId: string;
}

// The last applied entity; the stream is ordered by (serverUpdatedAt, entityId).
export interface SyncPullCursor {
  serverUpdatedAt: string;
  entityId: string;
}

export interface SyncPushItem {
  entityType: SyncEntityType;
  entityId: string;
  payload: Record<string, unknown>;
  baseVersion: number;
  updatedAt: string;
  deletedAt: string | null;
  originDeviceId: string;
  isConflictCopy?: boolean;
  conflictOfEntityId?: string | null;
}

export interface SyncPushResult {
  accepted: { entityType: SyncEntityType; entityId: string; syncVersion: number }[];
  rejected: string[];
  skipped: { entityId: string; reason: string }[];
}

export type WebLibraryKind = 'song' | 'theme' | 'program' | 'program_song';

export interface WebLibraryPull {
  rows: Record<string, unknown>[];
  complete: true;
}

// What a run asks of the backend besides signing in.
export interface SyncDataOperations {
  pullEntities(cursor: SyncPullCursor | null): Promise<SyncEntity[]>;
  pullEntityKeys(keys: SyncEntityKey[]): Promise<SyncEntity[]>;
  pushEntities(items: SyncPushItem[]): Promise<SyncPushResult>;
  touchDevice(deviceId: string, label: string): Promise<void>;
  getPullCursor(deviceId: string): Promise<SyncPullCursor | null>;
  setPullCursor(deviceId: string, cursor: SyncPullCursor): Promise<void>;
  pullWebLibraryKind(
    kind: WebLibraryKind,
    onProgress?: (rows: number) => void,
  ): Promise<WebLibraryPull>;
}
