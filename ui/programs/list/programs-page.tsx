// The route /app, the first screen: the operator's setlists by run date, a
// title search, and the create, rename, duplicate and delete actions.
import { useNavigate } from '@tanstack/react-router';
import { ListMusicIcon, PlusIcon } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { VirtualList } from '../../core/virtual-list';
import { useRepositories } from '../repositories';
import { Button, ErrorState, LoadingList } from '../../core/kit';
import { SongSearchField } from '../../core/search/song-search-field';
import type { ProgramSummary } from '../repository/program-records';
import {
  DeleteProgramDialog,
  EMPTY_NEW_PROGRAM,
  NewProgramDialog,
  RenameProgramDialog,
  type NewProgramFields,
} from './program-dialogs';
import { ProgramRow, type ProgramRowActions } from './program-row';
import type { ProgramPacing } from '../../library/look-override/pacing';
import { PROGRAM_SECTIONS, programSectioner, type ProgramSection } from './run-date';
import { filterProgramsByTitle } from './title-filter';
import { useProgramsListFunctions } from './list-functions-context';
import { useProgramsList } from './use-programs-list';
import { PROGRAMS_DRAWN_MARK } from './drawn-mark';
import { EmptyState } from './widgets';

const NO_PROGRAMS: readonly ProgramSummary[] = [];
const ROW_ESTIMATE_PX = 72;
const ROW_GAP_PX = 8;

/**
 * One section's rows, only those in view of the page's scroll box (and a few either
 * side) drawn; the box is the nearest scrolling ancestor, the app shell's main area.
 */
function ProgramRowList({
  rows,
  pacing,
  busy,
  now,
  actionsFor,
}: {
  rows: readonly ProgramSummary[];
  pacing: ReadonlyMap<string, ProgramPacing>;
  busy: boolean;
  now: Date;
  actionsFor: (program: ProgramSummary) => ProgramRowActions;
}) {
  return (
    <VirtualList
      items={rows}
      itemKey={(program) => program.id}
      estimateRowPx={ROW_ESTIMATE_PX}
      gapPx={ROW_GAP_PX}
      renderRow={(program, rowProps) => (
        <ProgramRow
          key={program.id}
          rowProps={rowProps}
          program={program}
          pacing={pacing.get(program.id)}
          busy={busy}
          now={now}
          actions={actionsFor(program)}
        />
      )}
    />
  );
}

type OpenDialog =
  | { kind: 'new' }
  | { kind: 'rename'; program: ProgramSummary }
  | { kind: 'delete'; program: ProgramSummary }
  | null;

function sectionsOf(programs: readonly ProgramSummary[], now: Date) {
  const bySection = new Map<ProgramSection, ProgramSummary[]>();
  const sectionOf = programSectioner(now);
  for (const program of programs) {
    const section = sectionOf(program.scheduledOn);
    const rows = bySection.get(section);
    if (rows === undefined) bySection.set(section, [program]);
    else rows.push(program);
  }
  return PROGRAM_SECTIONS.flatMap((section) => {
    const rows = bySection.get(section);
    return rows === undefined ? [] : [{ section, rows }];
  });
}

export function ProgramsPage() {
  const { programs: repository } = useRepositories();
  const list = useProgramsList(repository, useProgramsListFunctions());
  const navigate = useNavigate();
  const [query, setQuery] = useState('');
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [newFields, setNewFields] = useState<NewProgramFields>(EMPTY_NEW_PROGRAM);
  // The open dialog covers the page's alert line, so a failed create is told inside it.
  const [createTried, setCreateTried] = useState(false);

  const openBuilder = (programId: string) =>
    void navigate({ to: '/app/programs/$programId', params: { programId } });

  const create = async () => {
    setCreateTried(true);
    const id = await list.create(newFields.title, newFields.scheduledOn);
    if (id === null) return;
    setDialog(null);
    setNewFields(EMPTY_NEW_PROGRAM);
    openBuilder(id);
  };

  const rename = async (programId: string, title: string) => {
    if (await list.rename(programId, title)) setDialog(null);
  };

  const duplicate = async (programId: string) => {
    const copy = await list.duplicate(programId);
    if (copy !== null) openBuilder(copy);
  };

  const remove = async (programId: string) => {
    if (await list.remove(programId)) setDialog(null);
  };

  // Marks the first frame that shows the loaded list.
  const loaded = list.programs !== null;
  useEffect(() => {
    if (!loaded || performance.getEntriesByName(PROGRAMS_DRAWN_MARK).length > 0) return;
    const frame = requestAnimationFrame(() => performance.mark(PROGRAMS_DRAWN_MARK));
    return () => cancelAnimationFrame(frame);
  }, [loaded]);

  const onScreen = list.programs ?? NO_PROGRAMS;
  const now = new Date();
  // Split again only when the list, the search or the day changes, not on every
  // draw of 2,000 programs (a dialog opening, the pacing arriving).
  const today = now.toDateString();
  const sections = useMemo(
    () => sectionsOf(filterProgramsByTitle(onScreen, query), new Date(today)),
    [onScreen, query, today],
  );
  const newButton = (
    <Button
      className="bg-app-green text-app-green-foreground hover:bg-app-green-hover"
      disabled={list.busy}
      onClick={() => {
        setCreateTried(false);
        setDialog({ kind: 'new' });
      }}
    >
      <PlusIcon aria-hidden />
      New program
    </Button>
  );

  let body;
  if (list.error !== '' && onScreen.length === 0) {
    body = <ErrorState message={list.error} onRetry={() => void list.load()} />;
  } else if (list.programs === null) {
    body = <LoadingList label="Loading programs" />;
  } else {
    body = (
      <>
        <SongSearchField
          id="desktop-programs-search"
          value={query}
          onChange={setQuery}
          labelHidden
        />
        {list.error !== '' && (
          <p role="alert" className="text-sm text-amber-400">
            {list.error}
          </p>
        )}
        {onScreen.length === 0 ? (
          <EmptyState
            icon={ListMusicIcon}
            title="No programs yet"
            description="Create a program to build a setlist for your next service."
            actions={newButton}
          />
        ) : sections.length === 0 ? (
          <p className="text-sm text-muted-foreground">No programs match your search.</p>
        ) : (
          sections.map(({ section, rows }) => {
            const headingId = `programs-section-${section.replace(' ', '-').toLowerCase()}`;
            return (
              <section key={section} aria-labelledby={headingId} className="flex flex-col gap-2">
                <h2 id={headingId} className="text-sm font-medium text-muted-foreground">
                  {section}
                </h2>
                <ProgramRowList
                  rows={rows}
                  pacing={list.pacing}
                  busy={list.busy}
                  now={now}
                  actionsFor={(program) => ({
                    onRename: () => setDialog({ kind: 'rename', program }),
                    onDuplicate: () => void duplicate(program.id),
                    onDelete: () => setDialog({ kind: 'delete', program }),
                  })}
                />
              </section>
            );
          })
        )}
      </>
    );
  }

  return (
    <section data-screen="ProgramsPage" className="flex flex-col gap-6 p-6">
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex flex-col gap-1">
          <h1 className="font-display text-2xl font-semibold">Programs</h1>
          <p className="text-sm text-muted-foreground">
            Open a program to edit the set, or play it to run the operator deck.
          </p>
        </div>
        {newButton}
      </header>
      {body}
      <NewProgramDialog
        open={dialog?.kind === 'new'}
        fields={newFields}
        onFieldsChange={setNewFields}
        busy={list.busy}
        error={createTried ? list.error : ''}
        onOpenChange={(open) => {
          setCreateTried(false);
          setDialog(open ? { kind: 'new' } : null);
        }}
        onCreate={() => void create()}
      />
      <RenameProgramDialog
        currentTitle={dialog?.kind === 'rename' ? dialog.program.title : null}
        busy={list.busy}
        onCancel={() => setDialog(null)}
        onSave={(title) => dialog?.kind === 'rename' && void rename(dialog.program.id, title)}
      />
      <DeleteProgramDialog
        title={dialog?.kind === 'delete' ? dialog.program.title : null}
        busy={list.busy}
        onCancel={() => setDialog(null)}
        onDelete={() => dialog?.kind === 'delete' && void remove(dialog.program.id)}
      />
    </section>
  );
}
