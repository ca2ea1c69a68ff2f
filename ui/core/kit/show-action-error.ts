import { toast } from 'sonner';

// One place decides how a failed operator action is announced.
export function showActionError(message: string): void {
  toast.error(message);
}
