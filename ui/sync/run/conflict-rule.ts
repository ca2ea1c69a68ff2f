// Which side of a row wins when this computer and the workspace both hold a
// version of it, and the id under which a losing local edit is kept.

export interface ConflictSide {
  updatedAt: string;
  syncVersion: number;
  deviceId: string;
  deletedAt: string | null;
  payloadHash: string;
}

export interface ConflictOutcome {
  winner: 'local' | 'remote';
  // The local row is overwritten while it holds an unpushed edit of its own:
  // that edit is kept as a copy rather than lost.
  keepLocalConflictCopy: boolean;
}

function timeOf(text: string): number {
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? 0 : ms;
}

export function resolveSyncConflict(
  local: ConflictSide,
  remote: ConflictSide,
  options: { localDirty: boolean },
): ConflictOutcome {
  const localMs = timeOf(local.updatedAt);
  const remoteMs = timeOf(remote.updatedAt);
  let remoteWins: boolean;
  if (localMs !== remoteMs) remoteWins = remoteMs > localMs;
  else if (local.syncVersion !== remote.syncVersion)
    remoteWins = remote.syncVersion > local.syncVersion;
  // Plain string comparison is by UTF-16 code units; equal ids keep local.
  else remoteWins = remote.deviceId > local.deviceId;
  return {
    winner: remoteWins ? 'remote' : 'local',
    keepLocalConflictCopy:
      remoteWins &&
      options.localDirty &&
      local.deletedAt === null &&
      local.payloadHash !== remote.payloadHash,
  };
}

const ID_PREFIX_LENGTH = 48;
const DEVICE_TAG_LENGTH = 8;

export function conflictCopyId(entityId: string, originDeviceId: string): string {
  const tag = originDeviceId.replace(/[^A-Za-z0-9]/g, '').slice(0, DEVICE_TAG_LENGTH);
  return `${entityId.slice(0, ID_PREFIX_LENGTH)}-conflict-${tag || 'conflict'}`;
}
