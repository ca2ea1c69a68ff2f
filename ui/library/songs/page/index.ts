export { SongRow } from './song-row';
export { EditSongDialog, NewSongDialog } from './song-dialogs';
export { SONGS_SEARCH_ID, SongsPage } from './songs-page';
export * from './songs-model';
export { useSongsLibrary, type SongsLibrary } from './use-songs-library';
