import { Component, type ErrorInfo, type ReactNode } from 'react';
import { startupFailureFrom, type StartupFailure } from './startup-failure';
import { StartupFailureScreen } from './startup-failure-screen';

interface Props {
  onError: (failure: StartupFailure) => void;
  children: ReactNode;
}

interface State {
  failure: StartupFailure | null;
}

// A render fault anywhere below replaces the screen: a half-drawn operator UI
// in front of a live audience is worse than an honest failure.
export class StartupErrorBoundary extends Component<Props, State> {
  override state: State = { failure: null };

  static getDerivedStateFromError(thrown: unknown): State {
    return { failure: startupFailureFrom(thrown) };
  }

  override componentDidCatch(thrown: unknown, info: ErrorInfo): void {
    const failure = startupFailureFrom(thrown);
    const stack = thrown instanceof Error ? thrown.stack : undefined;
    const parts = [stack, info.componentStack ?? undefined].filter(
      (part): part is string => typeof part === 'string' && part !== '',
    );
    if (parts.length > 0) failure.detail = parts.join('\n\n');
    else delete failure.detail;
    this.props.onError(failure);
  }

  override render(): ReactNode {
    if (this.state.failure) return <StartupFailureScreen failure={this.state.failure} />;
    return this.props.children;
  }
}
