// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  UNKNOWN_WINDOW_LABEL,
  WINDOW_WAS_CLOSED,
  SET_FULLSCREEN_NOT_ALLOWED,
} from '../../core/shell';
import { installBootErrorHandlers, isIgnorableWindowError } from './boot-error-handlers';
import { BootLoadingScreen } from './boot-loading-screen';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import { useRepositories } from '../../library/repositories';
import { StartupErrorBoundary } from './startup-error-boundary';
import { startupFailureFrom, type StartupFailure } from './startup-failure';
import { StartupFailureScreen } from './startup-failure-screen';
import { withTimeout } from './with-timeout';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const TITLE = "Quarn couldn't start";

describe('startupFailureFrom', () => {
  const withStack = new Error('SQL plug-in refused the file');
  const blank = new Error('');
  it.each<[string, unknown, StartupFailure]>([
    [
      'an error keeps its message and stack',
      withStack,
      { title: TITLE, message: 'SQL plug-in refused the file', detail: withStack.stack },
    ],
    [
      'an error without a message',
      blank,
      {
        title: TITLE,
        message: 'Something went wrong while opening the local database.',
        detail: blank.stack,
      },
    ],
    [
      'a refusal text from the host',
      'Not a directory (os error 20)',
      { title: TITLE, message: 'Not a directory (os error 20)' },
    ],
    ['any other value', 42, { title: TITLE, message: '42' }],
  ])('%s', (_name, thrown, expected) => {
    expect(startupFailureFrom(thrown)).toEqual(expected);
  });
});

describe('withTimeout', () => {
  it('rejects with the label and whole seconds when the promise is too slow', async () => {
    vi.useFakeTimers();
    const slow = new Promise<string>(() => {});
    const raced = withTimeout(slow, 10_400, 'Local database');
    const caught = raced.catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(10_400);
    const error = await caught;
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(
      'Local database timed out after 10 seconds. Check that the desktop app has permission to use the local database.',
    );
  });

  it('answers a value in time and clears its timer', async () => {
    vi.useFakeTimers();
    const raced = withTimeout(Promise.resolve('open'), 10_000, 'Local database');
    await expect(raced).resolves.toBe('open');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('passes a rejection on unchanged and clears its timer', async () => {
    vi.useFakeTimers();
    const raced = withTimeout(Promise.reject('db_uri refused'), 10_000, 'Local database');
    await expect(raced).rejects.toBe('db_uri refused');
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('isIgnorableWindowError', () => {
  it.each<[unknown, boolean]>([
    [new Error(`${UNKNOWN_WINDOW_LABEL}: output`), true],
    [`the ${WINDOW_WAS_CLOSED} before the call ended`, true],
    [new Error(SET_FULLSCREEN_NOT_ALLOWED), true],
    [new Error('Disk full'), false],
    ['unknown window label', false],
    [{ message: UNKNOWN_WINDOW_LABEL }, false],
    [undefined, false],
  ])('%j → %s', (reason, ignorable) => {
    expect(isIgnorableWindowError(reason)).toBe(ignorable);
  });
});

function rejectionEvent(reason: unknown): Event {
  const event = new Event('unhandledrejection', { cancelable: true });
  Object.assign(event, { reason, promise: Promise.resolve() });
  return event;
}

describe('installBootErrorHandlers', () => {
  it('turns window errors and rejections into failures until removed', () => {
    const failures: StartupFailure[] = [];
    const remove = installBootErrorHandlers((failure) => failures.push(failure));

    const thrown = new Error('boom');
    const errorEvent = new ErrorEvent('error', {
      message: 'boom',
      error: thrown,
      cancelable: true,
    });
    window.dispatchEvent(errorEvent);
    const blankError = new ErrorEvent('error', {
      message: '',
      error: 'not an error',
      cancelable: true,
    });
    window.dispatchEvent(blankError);
    const ignorable = rejectionEvent(new Error(`${UNKNOWN_WINDOW_LABEL}: confidence`));
    window.dispatchEvent(ignorable);
    const rejected = rejectionEvent('db_uri refused');
    window.dispatchEvent(rejected);

    expect(failures).toEqual([
      { title: TITLE, message: 'boom', detail: thrown.stack },
      { title: TITLE, message: 'An unexpected error occurred.' },
      { title: TITLE, message: 'db_uri refused' },
    ]);
    for (const event of [errorEvent, blankError, ignorable, rejected]) {
      expect(event.defaultPrevented).toBe(true);
    }

    remove();
    const late = rejectionEvent('after boot');
    window.dispatchEvent(late);
    expect(failures).toHaveLength(3);
    expect(late.defaultPrevented).toBe(false);
  });
});

describe('screens', () => {
  it('the loading screen shows its label and a labelled spinner', () => {
    render(<BootLoadingScreen />);
    expect(screen.getByText('Loading Quarn…')).toBeTruthy();
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy();
  });

  it.each([
    [{ title: TITLE, message: 'Disk full', detail: 'Error: Disk full\n  at open' }, true],
    [{ title: TITLE, message: 'db_uri refused' }, false],
  ])('the failure screen shows technical details only when there are some', (failure, details) => {
    render(<StartupFailureScreen failure={failure} />);
    expect(screen.getByRole('heading', { name: TITLE })).toBeTruthy();
    expect(screen.getByText(failure.message)).toBeTruthy();
    expect(screen.queryByText('Technical details') !== null).toBe(details);
  });
});

function Thrower(): never {
  throw new Error('render fault');
}

describe('StartupErrorBoundary', () => {
  it('replaces a faulty render with the failure screen and reports stack and component stack', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const reported: StartupFailure[] = [];
    render(
      <StartupErrorBoundary onError={(failure) => reported.push(failure)}>
        <Thrower />
      </StartupErrorBoundary>,
    );
    expect(screen.getByRole('heading', { name: TITLE })).toBeTruthy();
    expect(screen.getByText('render fault')).toBeTruthy();
    expect(reported).toHaveLength(1);
    const [stack, componentStack] = (reported[0]?.detail ?? '').split('\n\n');
    expect(stack).toContain('Error: render fault');
    expect(componentStack).toContain('Thrower');
  });
});

describe('useRepositories', () => {
  function Reader() {
    useRepositories();
    return <p>has repositories</p>;
  }
  it('throws outside its provider and answers inside it', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Reader />)).toThrow('RepositoriesProvider is missing.');
    const repos = {} as Parameters<typeof RepositoriesProvider>[0]['repos'];
    render(
      <RepositoriesProvider repos={repos}>
        <Reader />
      </RepositoriesProvider>,
    );
    expect(screen.getByText('has repositories')).toBeTruthy();
  });
});
