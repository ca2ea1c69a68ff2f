import { useEffect } from 'react';

/** The pages draw in the program's dark green scheme while they are mounted. */
export function useDocumentClasses(...names: string[]): void {
  const key = names.join(' ');
  useEffect(() => {
    const list = document.documentElement.classList;
    const added = key.split(' ');
    list.add(...added);
    return () => list.remove(...added);
  }, [key]);
}
