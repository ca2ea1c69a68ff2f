// The sign-in and workspace dialog and the switch confirmation of one sync
// button.
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
} from '../../core/kit';
import { Loader2 } from 'lucide-react';
import { roleText, signInDescription } from './sync-status';
import type { CloudSync } from './use-cloud-sync';

const GREEN = 'bg-app-green text-app-green-foreground hover:bg-app-green-hover';

function DialogAlert({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" className="text-sm text-destructive">
      {text}
    </p>
  );
}

function SignInStep({ sync }: { sync: CloudSync }) {
  const ready = sync.emailInput.trim() !== '' && sync.passwordInput !== '';
  return (
    <form
      className="grid gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        if (ready && !sync.busy) void sync.signIn();
      }}
    >
      <DialogHeader>
        <DialogTitle>Sign in to Quarn</DialogTitle>
        <DialogDescription>{signInDescription(sync.publicSiteUrl)}</DialogDescription>
      </DialogHeader>
      <div className="grid gap-2">
        <Label htmlFor="desktop-sync-email">Email</Label>
        <Input
          id="desktop-sync-email"
          type="email"
          autoComplete="username"
          value={sync.emailInput}
          onChange={(event) => sync.setEmailInput(event.target.value)}
        />
      </div>
      <div className="grid gap-2">
        <Label htmlFor="desktop-sync-password">Password</Label>
        <Input
          id="desktop-sync-password"
          type="password"
          autoComplete="current-password"
          value={sync.passwordInput}
          onChange={(event) => sync.setPasswordInput(event.target.value)}
        />
      </div>
      <DialogAlert text={sync.dialogError} />
      <Button type="submit" className={GREEN} disabled={!ready} pending={sync.busy}>
        Continue
      </Button>
    </form>
  );
}

function WorkspaceStep({ sync }: { sync: CloudSync }) {
  return (
    <>
      <DialogHeader>
        <DialogTitle>Choose a workspace</DialogTitle>
        <DialogDescription>
          Sync backs up this computer to the workspace you select. You can switch later without
          signing out.
        </DialogDescription>
      </DialogHeader>
      {sync.busy && sync.workspaces.length === 0 && !sync.dialogError && (
        <p role="status" className="flex items-center gap-2 text-sm text-muted-foreground">
          <Loader2 aria-hidden className="size-4 animate-spin" />
          Loading your workspaces…
        </p>
      )}
      <div className="grid max-h-64 gap-2 overflow-y-auto">
        {sync.workspaces.map((choice) => (
          <Button
            key={choice.id}
            variant="outline"
            className="h-auto w-full flex-col items-start py-2"
            disabled={sync.busy || choice.suspended}
            onClick={() => sync.chooseWorkspace(choice)}
          >
            <span>{choice.name}</span>
            <span className="text-xs text-muted-foreground">
              {roleText(choice.role, choice.suspended)}
            </span>
          </Button>
        ))}
      </div>
      <DialogAlert text={sync.dialogError} />
    </>
  );
}

export function SyncDialogs({ sync }: { sync: CloudSync }) {
  return (
    <>
      <Dialog open={sync.dialogOpen} onOpenChange={sync.setDialogOpen}>
        <DialogContent className="sm:max-w-md">
          {sync.dialogStep === 'sign-in' ? (
            <SignInStep sync={sync} />
          ) : (
            <WorkspaceStep sync={sync} />
          )}
        </DialogContent>
      </Dialog>
      <Dialog
        open={sync.confirmOpen}
        onOpenChange={(open) => {
          if (!open) sync.closeConfirm();
        }}
      >
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Switch workspace?</DialogTitle>
            <DialogDescription>
              {`Your library on this computer will upload to ${sync.pendingWorkspace?.name ?? 'the new workspace'} as a fresh copy. Items already in that workspace will not be removed. Local files stay on this PC.`}
            </DialogDescription>
          </DialogHeader>
          <DialogAlert text={sync.dialogError} />
          <DialogFooter>
            <Button variant="outline" disabled={sync.busy} onClick={sync.closeConfirm}>
              Cancel
            </Button>
            <Button
              className={GREEN}
              disabled={!sync.pendingWorkspace}
              pending={sync.busy}
              onClick={sync.confirmSwitch}
            >
              Switch workspace
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </>
  );
}
