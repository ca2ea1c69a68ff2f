import { invoke } from './client';

export function getAppVersion(): Promise<string> {
  return invoke<string>('plugin:app|version');
}
