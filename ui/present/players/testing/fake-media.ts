// A media element for jsdom, which plays nothing: it keeps position, pause state, sound
// and sink in memory and fires the events a browser fires, so the players run their real
// code against it. Tests steer it (duration, time passing, refused starts) per element.

export interface FakeMediaState {
  paused: boolean;
  ended: boolean;
  currentTime: number;
  duration: number;
  muted: boolean;
  volume: number;
  sinkId: string;
  /** Every start asked for, in order. */
  plays: number;
  /** The next starts are refused, as a browser refuses sound without a gesture. */
  refusePlays: number;
  /** setSinkId rejects, as for a device that is gone. */
  refuseSink: boolean;
  sinkRequests: string[];
  seeks: number[];
}

const states = new WeakMap<HTMLMediaElement, FakeMediaState>();

export function fakeMedia(element: HTMLMediaElement): FakeMediaState {
  let state = states.get(element);
  if (!state) {
    state = {
      paused: true,
      ended: false,
      currentTime: 0,
      duration: Number.NaN,
      muted: false,
      volume: 1,
      sinkId: '',
      plays: 0,
      refusePlays: 0,
      refuseSink: false,
      sinkRequests: [],
      seeks: [],
    };
    states.set(element, state);
  }
  return state;
}

const fire = (element: HTMLMediaElement, type: string) => element.dispatchEvent(new Event(type));

/** Time passes while playing: the position moves and a time update fires. */
export function advanceMedia(element: HTMLMediaElement, seconds: number): void {
  const state = fakeMedia(element);
  if (state.paused) return;
  state.currentTime += seconds;
  fire(element, 'timeupdate');
}

export function setMediaDuration(element: HTMLMediaElement, seconds: number): void {
  fakeMedia(element).duration = seconds;
  fire(element, 'durationchange');
}

export function installFakeMedia(): () => void {
  const proto = HTMLMediaElement.prototype;
  const saved = new Map<string, PropertyDescriptor | undefined>();
  const define = (name: string, descriptor: PropertyDescriptor) => {
    saved.set(name, Object.getOwnPropertyDescriptor(proto, name));
    Object.defineProperty(proto, name, {
      configurable: true,
      ...descriptor,
      ...('value' in descriptor ? { writable: true } : {}),
    });
  };
  const field = <K extends keyof FakeMediaState>(name: K, event?: string) =>
    define(name, {
      get(this: HTMLMediaElement) {
        return fakeMedia(this)[name];
      },
      set(this: HTMLMediaElement, value: FakeMediaState[K]) {
        const state = fakeMedia(this);
        if (state[name] === value) return;
        state[name] = value;
        if (event) fire(this, event);
      },
    });

  define('paused', {
    get: function (this: HTMLMediaElement) {
      return fakeMedia(this).paused;
    },
  });
  define('ended', {
    get: function (this: HTMLMediaElement) {
      return fakeMedia(this).ended;
    },
  });
  define('duration', {
    get: function (this: HTMLMediaElement) {
      return fakeMedia(this).duration;
    },
  });
  define('sinkId', {
    get: function (this: HTMLMediaElement) {
      return fakeMedia(this).sinkId;
    },
  });
  field('muted', 'volumechange');
  field('volume', 'volumechange');
  // Reflects its attribute, as in a browser, so React's `loop` attribute is seen.
  define('loop', {
    get(this: HTMLMediaElement) {
      return this.hasAttribute('loop');
    },
    set(this: HTMLMediaElement, value: boolean) {
      this.toggleAttribute('loop', value);
    },
  });
  define('currentTime', {
    get(this: HTMLMediaElement) {
      return fakeMedia(this).currentTime;
    },
    set(this: HTMLMediaElement, value: number) {
      const state = fakeMedia(this);
      state.currentTime = value;
      state.ended = false;
      state.seeks.push(value);
      fire(this, 'seeked');
    },
  });
  define('play', {
    value(this: HTMLMediaElement) {
      const state = fakeMedia(this);
      state.plays += 1;
      if (state.refusePlays > 0) {
        state.refusePlays -= 1;
        return Promise.reject(new DOMException('play() needs a user gesture', 'NotAllowedError'));
      }
      if (state.paused) {
        state.paused = false;
        state.ended = false;
        fire(this, 'play');
      }
      return Promise.resolve();
    },
  });
  define('pause', {
    value(this: HTMLMediaElement) {
      const state = fakeMedia(this);
      if (state.paused) return;
      state.paused = true;
      fire(this, 'pause');
    },
  });
  define('load', { value() {} });
  define('setSinkId', {
    value(this: HTMLMediaElement, id: string) {
      const state = fakeMedia(this);
      state.sinkRequests.push(id);
      if (state.refuseSink) return Promise.reject(new DOMException('gone', 'NotFoundError'));
      state.sinkId = id;
      return Promise.resolve();
    },
  });

  return () => {
    for (const [name, descriptor] of saved) {
      if (descriptor) Object.defineProperty(proto, name, descriptor);
      else delete (proto as unknown as Record<string, unknown>)[name];
    }
  };
}
