// The themes page's list, loaded under a ticket so that a stale answer is
// dropped, and handed on to the warm library cache.
import { useEffect, useRef, useState } from 'react';
import { setCachedThemes } from '../../library-cache';
import type { ThemeRepository } from '../theme-repository';
import { createRequestGuard } from '../../shared/request-guard';
import type { ThemeRecord } from '../theme-look';

export interface ThemeList {
  themes: ThemeRecord[];
  loading: boolean;
}

export function useThemeList(themes: Pick<ThemeRepository, 'list'>): ThemeList {
  const [list, setList] = useState<ThemeRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [guard] = useState(createRequestGuard);
  const mounted = useRef(false);

  useEffect(() => {
    mounted.current = true;
    const ticket = guard.begin();
    themes
      .list()
      .then(
        (answer) => {
          if (!ticket.isCurrent() || !mounted.current) return;
          setList(answer);
          setCachedThemes(answer);
        },
        () => {},
      )
      .finally(() => {
        if (mounted.current) setLoading(false);
      });
    return () => {
      mounted.current = false;
      guard.bump();
    };
  }, [guard, themes]);

  return { themes: list, loading };
}
