// The pairing panel of the "Share clicker" dialog: the clicker link as a QR
// code with its pairing code, a copy button and "New code", which rotates the
// server's link and code so phones paired before must scan again.
import { Copy, Loader2, RefreshCw } from 'lucide-react';
import QRCode from 'qrcode';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Button } from '../../../core/kit';
import type { ProgramClickerInfo } from '../../../programs/server-functions/program-functions';

export const CLICKER_COPIED_MS = 1600;
export const QR_SIZE_PX = 208;
export const NO_PAIRING_CODE = '--------';

export interface ClickerPanelCalls {
  getProgramClickerFn(input: { data: { programId: string } }): Promise<ProgramClickerInfo>;
  updateProgramClickerFn(input: {
    data: { programId: string; rotate?: boolean; enabled?: boolean };
  }): Promise<ProgramClickerInfo>;
  writeClipboard(text: string): Promise<void>;
}

export interface ClickerQrProps {
  programId: string;
  calls: ClickerPanelCalls;
}

/** The QR code's dark modules as one SVG path, one unit per module, no quiet zone. */
export function qrModulesPath(text: string): { size: number; path: string } {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: 'M' });
  let path = '';
  for (let row = 0; row < modules.size; row += 1)
    for (let col = 0; col < modules.size; col += 1)
      if (modules.get(row, col)) path += `M${col} ${row}h1v1h-1z`;
  return { size: modules.size, path };
}

function QrCode({ text }: { text: string }) {
  const { size, path } = useMemo(() => qrModulesPath(text), [text]);
  return (
    <svg
      role="img"
      data-slot="clicker-qr"
      width={QR_SIZE_PX}
      height={QR_SIZE_PX}
      viewBox={`0 0 ${size} ${size}`}
      shapeRendering="crispEdges"
    >
      <title>QR code for the clicker link</title>
      <rect width={size} height={size} fill="#ffffff" />
      <path d={path} fill="#0a0a0a" />
    </svg>
  );
}

export function ClickerQr({ programId, calls }: ClickerQrProps) {
  // Held with the program it belongs to, so another program's answer never shows.
  const [held, setHeld] = useState<{ programId: string; info: ProgramClickerInfo } | null>(null);
  const info = held?.programId === programId ? held.info : null;
  const [rotating, setRotating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);
  const copyTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const callsRef = useRef(calls);
  useEffect(() => {
    callsRef.current = calls;
  });

  useEffect(() => {
    let shown = true;
    callsRef.current.getProgramClickerFn({ data: { programId } }).then(
      (answer) => shown && setHeld({ programId, info: answer }),
      (reason: unknown) => {
        console.error('Loading the clicker settings failed:', reason);
        if (shown) setError('Unable to load the clicker settings');
      },
    );
    return () => {
      shown = false;
    };
  }, [programId]);

  useEffect(() => () => clearTimeout(copyTimer.current), []);

  const link = info?.lanClickerUrl?.trim() ?? '';

  const rotate = async () => {
    setRotating(true);
    setError(null);
    try {
      const answer = await callsRef.current.updateProgramClickerFn({
        data: { programId, rotate: true },
      });
      setHeld({ programId, info: answer });
    } catch (reason) {
      console.error('Updating the clicker failed:', reason);
      setError('Unable to update the clicker');
    } finally {
      setRotating(false);
    }
  };

  const copy = async () => {
    if (link === '') return;
    try {
      await callsRef.current.writeClipboard(link);
    } catch (reason) {
      console.error('Copying the clicker link failed:', reason);
      return;
    }
    setCopied(true);
    clearTimeout(copyTimer.current);
    copyTimer.current = setTimeout(() => setCopied(false), CLICKER_COPIED_MS);
  };

  return (
    <div data-slot="clicker-panel" className="flex flex-col gap-4">
      <p className="text-sm text-muted-foreground">
        Phones on the same Wi-Fi open this link after you turn on Share on this network in the run
        deck. Enter pairing code{' '}
        <span data-slot="pairing-code" className="font-mono text-foreground">
          {info?.pairingCode ?? NO_PAIRING_CODE}
        </span>{' '}
        on the phone, then use Next, Previous, or hold Blackout.
      </p>
      <div className="flex justify-center">
        <div className="rounded-lg bg-white p-4">
          {link !== '' ? (
            <QrCode text={link} />
          ) : (
            <div
              aria-hidden="true"
              data-slot="clicker-qr-empty"
              style={{ width: QR_SIZE_PX, height: QR_SIZE_PX }}
            />
          )}
        </div>
      </div>
      <p className="mx-auto max-w-[20rem] text-center text-sm text-muted-foreground">
        Scan with a phone camera on the same network as this computer.
      </p>
      {error !== null && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <div className="flex flex-wrap justify-center gap-2">
        <Button variant="outline" size="sm" disabled={link === ''} onClick={() => void copy()}>
          <Copy aria-hidden="true" className="size-4" />
          {copied ? 'Link copied' : 'Copy link instead'}
        </Button>
        <Button variant="outline" size="sm" disabled={rotating} onClick={() => void rotate()}>
          {rotating ? (
            <Loader2 aria-hidden="true" className="size-4 animate-spin" />
          ) : (
            <RefreshCw aria-hidden="true" className="size-4" />
          )}
          New code
        </Button>
      </div>
    </div>
  );
}

export default ClickerQr;
