// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  applyAudioOutputDevice,
  AUDIO_OUTPUT_CHANGED_EVENT,
  AUDIO_OUTPUT_DEVICE_KEY,
  listAudioOutputDevices,
  readAudioOutputDevice,
  routeToChosenDevice,
  writeAudioOutputDevice,
} from './audio-output-device';
import { fakeMedia, installFakeMedia } from './testing/fake-media';

let uninstall: () => void;
beforeEach(() => {
  uninstall = installFakeMedia();
  localStorage.clear();
});
afterEach(() => {
  uninstall();
  vi.unstubAllGlobals();
});

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the stored choice', () => {
  it('stores, forgets and announces every write', () => {
    const heard = vi.fn();
    window.addEventListener(AUDIO_OUTPUT_CHANGED_EVENT, heard);
    expect(readAudioOutputDevice()).toBeNull();
    writeAudioOutputDevice('speakers-2');
    expect(localStorage.getItem(AUDIO_OUTPUT_DEVICE_KEY)).toBe('speakers-2');
    expect(readAudioOutputDevice()).toBe('speakers-2');
    writeAudioOutputDevice(null);
    expect(localStorage.getItem(AUDIO_OUTPUT_DEVICE_KEY)).toBeNull();
    expect(readAudioOutputDevice()).toBeNull();
    expect(heard).toHaveBeenCalledTimes(2);
    window.removeEventListener(AUDIO_OUTPUT_CHANGED_EVENT, heard);
  });
});

describe('listAudioOutputDevices', () => {
  const device = (kind: string, deviceId: string) => ({ kind, deviceId, label: deviceId });

  it.each([
    ['no media devices at all', undefined, []],
    ['no enumerate', {}, []],
    ['enumerate refused', { enumerateDevices: () => Promise.reject(new Error('NotAllowed')) }, []],
    [
      'only outputs kept',
      {
        enumerateDevices: () =>
          Promise.resolve([device('audioinput', 'mic'), device('audiooutput', 'hdmi')]),
      },
      ['hdmi'],
    ],
  ])('%s', async (_name, mediaDevices, ids) => {
    vi.stubGlobal('navigator', { mediaDevices });
    const devices = await listAudioOutputDevices();
    expect(devices.map((d) => d.deviceId)).toEqual(ids);
  });
});

describe('routing an element', () => {
  it('asks only when both an element and an id are there, and ignores a refusal', async () => {
    const audio = document.createElement('audio');
    applyAudioOutputDevice(audio, null);
    applyAudioOutputDevice(null, 'hdmi');
    expect(fakeMedia(audio).sinkRequests).toEqual([]);

    fakeMedia(audio).refuseSink = true;
    applyAudioOutputDevice(audio, 'gone');
    await settle();
    expect(fakeMedia(audio).sinkId).toBe('');

    fakeMedia(audio).refuseSink = false;
    applyAudioOutputDevice(audio, 'hdmi');
    await settle();
    expect(fakeMedia(audio).sinkId).toBe('hdmi');
  });

  it('moves a routed element back to the default when the choice is forgotten', async () => {
    const audio = document.createElement('audio');
    routeToChosenDevice(audio);
    expect(fakeMedia(audio).sinkRequests).toEqual([]);
    writeAudioOutputDevice('hdmi');
    routeToChosenDevice(audio);
    await settle();
    writeAudioOutputDevice(null);
    routeToChosenDevice(audio);
    await settle();
    expect(fakeMedia(audio).sinkRequests).toEqual(['hdmi', '']);
  });

  it('leaves an element that cannot choose a device alone', () => {
    const audio = document.createElement('audio');
    Object.defineProperty(audio, 'setSinkId', { value: undefined });
    expect(() => applyAudioOutputDevice(audio, 'hdmi')).not.toThrow();
  });
});
