export { BIBLE_INDEX_STAMP, BIBLE_INDEX_VERSION, bibleIndexStamp } from './index-stamp';
export {
  BIBLE_QUERY_MAX,
  BIBLE_QUERY_MAX_TERMS,
  BIBLE_QUERY_MIN,
  BIBLE_SEARCH_LIMIT,
  bibleMatchExpression,
  keptBibleQuery,
} from './search-query';
export {
  createBibleTextIndex,
  type BibleIndexBuilder,
  type BibleIndexProgress,
  type BuiltBibleIndex,
  type BibleSearchHit,
  type BibleSearchResult,
  type BibleTextIndex,
  type BibleTextIndexOptions,
} from './text-index';
export {
  bibleTextIndexProgress,
  ensureBibleTextIndex,
  prepareBibleTextIndex,
  rebuildBibleTextIndex,
  searchBibleText,
  subscribeBibleTextIndex,
} from './window-index';
