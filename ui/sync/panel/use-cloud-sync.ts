// The state and actions of one sync button: the restore at its start, the
// network flag, sign-in, the workspace chooser with its switch confirmation,
// "Sync now" and sign-out. Each placed button has its own; they share only
// what is stored (the sign-in, the meta rows).
import { useCallback, useEffect, useRef, useState } from 'react';
import { clearSyncSession, loadSyncSession, saveSyncSession } from '../desktop-sync-session';
import {
  clearSyncWorkspace,
  getSyncClient,
  getSyncWorkspaceId,
  getSyncWorkspaceName,
  isSyncConfigured,
  setSyncWorkspace,
  type SyncSession,
} from '../desktop-sync-supabase-client';
import { listSyncWorkspaces, type WorkspaceChoice } from '../backend/workspace-list';
import { requireStoredSession, resetSyncForNewWorkspace } from '../panel-routines';
import { runSync } from '../run';
import { NOT_IN_THIS_BUILD, SIGN_IN_FAILED } from '../sync-engine';
import {
  createPanelEngine,
  panelConfig,
  readLastSynced,
  type SyncPanelEnvironment,
} from './panel-environment';
import { restoreSavedSyncOnce } from './shared-restore';
import { onlineAtStart } from './status-button';
import {
  CONNECT_TO_SYNC,
  noWorkspacesText,
  notInThisBuildText,
  START_WORKSPACE_FAILED,
  SUSPENDED_WORKSPACE,
  SYNC_FAILED,
  syncStatusLabel,
  WORKSPACES_LOAD_FAILED,
  type SyncPhase,
} from './sync-status';

export type DialogStep = 'sign-in' | 'workspace';

function messageOf(failure: unknown): string {
  if (failure instanceof Error) return failure.message.trim();
  return typeof failure === 'string' ? failure.trim() : '';
}

export function useCloudSync(environment: SyncPanelEnvironment = {}) {
  // The environment is fixed for the life of the button.
  const [env] = useState(environment);
  const [online, setOnline] = useState(onlineAtStart);
  const [email, setEmail] = useState<string | null>(null);
  const [workspaceId, setWorkspaceId] = useState<string | null>(null);
  const [workspaceName, setWorkspaceName] = useState<string | null>(null);
  const [lastSynced, setLastSynced] = useState<string | null>(null);
  const [phase, setPhase] = useState<SyncPhase>('idle');
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [dialogStep, setDialogStep] = useState<DialogStep>('sign-in');
  const [emailInput, setEmailInput] = useState('');
  const [passwordInput, setPasswordInput] = useState('');
  const [workspaces, setWorkspaces] = useState<WorkspaceChoice[]>([]);
  const [dialogError, setDialogError] = useState<string | null>(null);
  const [pendingWorkspace, setPendingWorkspace] = useState<WorkspaceChoice | null>(null);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [progress, setProgress] = useState<string | null>(null);
  const [initializing, setInitializing] = useState(true);
  const alive = useRef(true);

  const refreshState = useCallback(async () => {
    const session = await loadSyncSession();
    setEmail(session?.email ?? null);
    setWorkspaceId(await getSyncWorkspaceId(env.database));
    setWorkspaceName(await getSyncWorkspaceName(env.database));
    setLastSynced(await readLastSynced(env));
  }, [env]);

  useEffect(() => {
    alive.current = true;
    const start = async () => {
      if (!isSyncConfigured(env.built)) return;
      try {
        const restored = await restoreSavedSyncOnce({
          built: env.built,
          database: env.database,
          requestTimeoutMs: env.requestTimeoutMs,
        });
        if (!alive.current) return;
        if (restored.status === 'restored') {
          setEmail(restored.session.email);
          setWorkspaceId(restored.workspaceId);
          setWorkspaceName(restored.workspaceName);
        } else if (restored.status === 'failed') {
          setEmail(null);
          setPhase('error');
          setMessage(restored.message);
        } else {
          await refreshState();
        }
        setLastSynced(await readLastSynced(env));
      } catch {
        await refreshState().catch(() => undefined);
      }
    };
    void start().finally(() => {
      if (alive.current) setInitializing(false);
    });
    const goOnline = () => setOnline(true);
    const goOffline = () => {
      setOnline(false);
      setPhase('offline');
    };
    window.addEventListener('online', goOnline);
    window.addEventListener('offline', goOffline);
    return () => {
      alive.current = false;
      window.removeEventListener('online', goOnline);
      window.removeEventListener('offline', goOffline);
    };
  }, [env, refreshState]);

  const syncNow = useCallback(async () => {
    if (!online) {
      setPhase('offline');
      setMessage(CONNECT_TO_SYNC);
      return;
    }
    setBusy(true);
    setPhase('syncing');
    setMessage(null);
    setProgress(null);
    try {
      const engine = await createPanelEngine(env);
      const saved = await loadSyncSession();
      const result = await runSync(
        engine,
        async () => {
          if (saved) await engine.restoreSession(saved);
        },
        (text) => {
          setProgress(text);
          setMessage(text);
        },
        { database: env.database, built: env.built },
      );
      if (result.ok) {
        setPhase('synced');
        setMessage(result.message);
        setLastSynced(await readLastSynced(env));
      } else {
        setPhase('error');
        setMessage(result.message);
      }
    } catch (failure) {
      setPhase('error');
      setMessage(messageOf(failure) || SYNC_FAILED);
    } finally {
      setBusy(false);
      setProgress(null);
    }
  }, [env, online]);

  const loadWorkspaces = useCallback(
    async (session: SyncSession | null) => {
      setDialogError(null);
      setBusy(true);
      try {
        const config = await panelConfig(env);
        if (!config) throw new Error(NOT_IN_THIS_BUILD);
        const engine = await createPanelEngine(env);
        const stored = await requireStoredSession(session, loadSyncSession);
        if (engine.getStatus().state !== 'ready') await engine.restoreSession(stored);
        const list = await listSyncWorkspaces(getSyncClient(config));
        setWorkspaces(list);
        if (list.length === 0) setDialogError(noWorkspacesText(env.publicSiteUrl));
      } catch (failure) {
        setDialogError(messageOf(failure) || WORKSPACES_LOAD_FAILED);
      } finally {
        setBusy(false);
      }
    },
    [env],
  );

  const openSignIn = useCallback(() => {
    setDialogError(null);
    setDialogStep('sign-in');
    setDialogOpen(true);
  }, []);

  const openWorkspaceChooser = useCallback(() => {
    setDialogStep('workspace');
    setDialogOpen(true);
    void loadWorkspaces(null);
  }, [loadWorkspaces]);

  const signIn = useCallback(async () => {
    setBusy(true);
    setDialogError(null);
    let session: SyncSession;
    try {
      const engine = await createPanelEngine(env);
      session = await engine.signInWithPassword(emailInput.trim(), passwordInput);
      await saveSyncSession(session);
      setEmail(session.email);
      setPasswordInput('');
      setDialogStep('workspace');
      setDialogOpen(true);
    } catch (failure) {
      setDialogError(messageOf(failure) || SIGN_IN_FAILED);
      setDialogStep('sign-in');
      setBusy(false);
      return;
    }
    setBusy(false);
    await loadWorkspaces(session);
  }, [env, emailInput, passwordInput, loadWorkspaces]);

  const startWorkspace = useCallback(
    async (choice: WorkspaceChoice, reset: boolean) => {
      setBusy(true);
      setDialogError(null);
      try {
        if (!(await panelConfig(env))) throw new Error(NOT_IN_THIS_BUILD);
        if (reset) {
          await resetSyncForNewWorkspace(env.database);
          setLastSynced(null);
        }
        await setSyncWorkspace(choice.id, choice.name, env.database);
        setWorkspaceId(choice.id);
        setWorkspaceName(choice.name);
        setDialogOpen(false);
        setConfirmOpen(false);
        setPendingWorkspace(null);
        await syncNow();
      } catch (failure) {
        setDialogError(messageOf(failure) || START_WORKSPACE_FAILED);
      } finally {
        setBusy(false);
      }
    },
    [env, syncNow],
  );

  const chooseWorkspace = useCallback(
    (choice: WorkspaceChoice) => {
      if (choice.suspended) {
        setDialogError(SUSPENDED_WORKSPACE);
        return;
      }
      if (workspaceId && workspaceId !== choice.id) {
        setPendingWorkspace(choice);
        setConfirmOpen(true);
        return;
      }
      void startWorkspace(choice, false);
    },
    [workspaceId, startWorkspace],
  );

  const confirmSwitch = useCallback(() => {
    if (pendingWorkspace) void startWorkspace(pendingWorkspace, true);
  }, [pendingWorkspace, startWorkspace]);

  const closeConfirm = useCallback(() => {
    setConfirmOpen(false);
    setPendingWorkspace(null);
    setDialogError(null);
  }, []);

  const signOut = useCallback(async () => {
    setBusy(true);
    try {
      try {
        const engine = await createPanelEngine(env);
        const saved = await loadSyncSession();
        if (saved) await engine.restoreSession(saved).catch(() => undefined);
        const state = engine.getStatus().state;
        if (state === 'ready' || state === 'signed_out') await engine.signOut();
      } catch {
        // The backend may not know this sign-in any more; this computer forgets it anyway.
      }
      await clearSyncSession().catch(() => undefined);
      await clearSyncWorkspace(env.database);
      setEmail(null);
      setWorkspaceId(null);
      setWorkspaceName(null);
      setPhase('idle');
      setMessage(null);
    } finally {
      setBusy(false);
    }
  }, [env]);

  const configured = isSyncConfigured(env.built);
  const signedIn = email !== null;
  const menuAvailable = signedIn && workspaceId !== null && !initializing;

  const openFromButton = useCallback(() => {
    if (!configured) {
      setDialogStep('sign-in');
      setDialogError(notInThisBuildText(env.publicSiteUrl));
      setDialogOpen(true);
    } else if (signedIn) {
      openWorkspaceChooser();
    } else {
      openSignIn();
    }
  }, [configured, signedIn, env, openWorkspaceChooser, openSignIn]);

  return {
    online,
    email,
    workspaceId,
    workspaceName,
    lastSynced,
    phase,
    message,
    busy,
    dialogOpen,
    dialogStep,
    emailInput,
    passwordInput,
    workspaces,
    dialogError,
    pendingWorkspace,
    confirmOpen,
    progress,
    initializing,
    menuAvailable,
    label: syncStatusLabel(phase, online, lastSynced),
    publicSiteUrl: env.publicSiteUrl,
    setEmailInput,
    setPasswordInput,
    setDialogOpen,
    openFromButton,
    openWorkspaceChooser,
    syncNow,
    signIn,
    chooseWorkspace,
    confirmSwitch,
    closeConfirm,
    signOut,
  };
}

export type CloudSync = ReturnType<typeof useCloudSync>;
