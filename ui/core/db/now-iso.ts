// Every created_at, updated_at and deleted_at the UI writes: UTC with
// milliseconds and "Z", so stored times sort as text.
export function nowIso(): string {
  return new Date().toISOString();
}
