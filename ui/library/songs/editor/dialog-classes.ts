// Sizes of the dialogs that hold the song forms, shared by every caller so the
// forms look the same wherever they open.

/** The new-song dialog on its first step: a narrow search box. */
export const NEW_SONG_DIALOG_CLASS = 'sm:max-w-[42rem] max-h-[90vh] overflow-y-auto';

/** The new-song dialog once the lyrics and look are shown. */
export const NEW_SONG_WIDE_DIALOG_CLASS = 'sm:max-w-[70vw] w-[70vw] max-h-[90vh] overflow-y-auto';

/** The edit dialog; on wide screens its two columns scroll inside a fixed height. */
export const SONG_EDITOR_DIALOG_CLASS =
  'sm:max-w-[70vw] w-[70vw] max-h-[90vh] overflow-y-auto lg:h-[85vh] lg:overflow-hidden';

/** The run deck's editor sheet: header, scrolling body and footer rows. */
export const SONG_EDITOR_SHEET_CLASS =
  'grid grid-rows-[auto_minmax(0,1fr)_auto] w-[calc(100vw-2rem)] sm:max-w-[48rem] max-h-[90vh] p-0';
