/*
 * Checks the migration list in three ways: its texts byte for byte, the schema and rows it leaves
 * behind, and how the migrator handles repeated runs, older databases, disagreeing records and
 * failing steps. The first two tests look at the list alone. The others open real database files
 * in temporary folders, pass the full list, a prefix or an altered copy to the migrator, and read
 * the outcome back as text rows. From the migrator, std::nullopt means success and a string is the
 * reason it stopped. A new migration changes the digests, the golden schema and the written-out
 * 22s and 23s.
 */
#include "db/migrations.h"

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "db/sqlite_test_support.h"
#include "shell/sql/connection.h"
#include "shell/sql/migrator.h"

namespace quarn::db {
namespace {

using quarn::testing::exec;
using quarn::testing::exec_error;
using quarn::testing::rows;
using quarn::testing::scalar;
using quarn::testing::TempDir;
using shell::sql::apply_migrations;
using shell::sql::open_connection;
using shell::sql::sha384;
using shell::sql::Sqlite;
using shell::sql::verify_recorded_migrations;

// Writes two lower-case digits per byte, high half first: 0xd8 gives digits[13] and digits[8], so
// "d8". Reading the bytes as unsigned char matters, because a negative char would index before the
// start of digits. A 48-byte SHA-384 digest becomes 96 characters.
std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A shipped migration must never change: databases in the field recorded
// these digests and refuse to open with any other text.
TEST(Migrations, ShippedTextsKeepTheirNamesAndDigests) {
  struct Golden { std::int64_t version; const char* description; const char* sha384; };
  const Golden golden[] = {
      {1, "init", "d845a9a0362e6f09aa2d154121c0e250f9d296efa1a82b942ed320da462aff51f5d6075164b5d08155219303af937e35"},
      {2, "core", "cb18f387dc87954a2e255bf0ebdca7fba198733320b96c4ce11773d44fdddc3192dd34072f4c95e0edb6574af5e28da1"},
      {3, "song_theme", "bd451c52e8cef5aa12dcaf542a8a72712453d63b8afa363dd1ce353fe8265b358be4da403916c41cae6a787b31080929"},
      {4, "media_present", "3e91be2e4f15d134958128716a66b6532f00cd0dcd2c94cbba5e4b6a03dd5b807d2211e74a80d33fa26e72c01617ba40"},
      {5, "app_settings_table", "3f10622dabead3c2a3c67a86591daf7b4e4854ce1c3309e29de0866eb4098b57338ace941ba02552ad47f848deae0559"},
      {6, "bible_live", "e75a2c35991661b27c9e91e6e45935367fd86d3ed48fd131a6258ee1c78a78f940864ec75d4e4df84afa9106db253b4a"},
      {7, "bible_fts", "069f04928c1c6568e10b205568153eb7aed7e8c3eb682ab45818cb7e35c4335c230c9b2e67d09b6ffdf3864f1f1f28a5"},
      {8, "program_present_parity", "d47748f1705da2e577fd7a6743b27b132c1ee04b612f7da962dffae0112ddc248e3af3c151a8086f746415f20dbda897"},
      {9, "program_entry_audio", "4405f7147c2e4e4eba4fcaf1712836b5f2f73c9e26b82f8d5c06f3a80ddc7a13312a05b086da171a5a5069b0580fdd8d"},
      {10, "sync_metadata", "c6ba04ce372436f45b36ecff701f39534007426f1fe40f3b5ce7462bbfef3d80625a3693d533eb3428d8fcb8f2142435"},
      {11, "sync_dirty", "f0f048eee7a0cf49ab72323e8923733562fb9e735bb6a0164c51b00e6a8519fb416864b073906be60796a1ad579829a8"},
      {12, "library_origin", "c49e3ec1c9a9647ff7281e6d1b51d0929c668782078e69f79234c0fdd0fa77bde8d4cb8fd6f1a52c992d18ccededc753"},
      {13, "library_origin_programs", "64bc0032a9694b6a7fe5a247a3b7c77b3bbbc2bed4d511a85b342b41dc2f67bd688fe116cd50dd6df6a4d379d05d81cf"},
      {14, "present_snapshot", "45e3f4a68fcec6988748216450011bcdb2fa4e7776ceca2b8afd22f100aa441108423821f611be4240a2e9bc3a791855"},
      {15, "song_search", "5950c46f50646d73fbc2459aa9077e744db25e602afbeb88fd3941e9f78750e8e3e882c65c8d05050d8b897c02b951f2"},
      {16, "theme_motion", "a69f10c6de64baf47ef65f55d2873e1295fb61e4081c66c4523a1f2cdb82c4a35cc9420837583dd571b058d91b020ba1"},
      {17, "program_entry_indexes", "c6228235100add946ad16fc28afe59266f4818d2e563b142df1924e8a80902841b2540970f4369ef8b4e01e0e6657d82"},
      {18, "song_slide_counts", "04d7ac222f967b0ea28ee76875c2b731f2d507b0009a1c3baf862eb65bf92a99654c46faece0430eb4db6b6ff2f3aada"},
      {19, "song_list_index", "b2cacbdb941cf9f3b4ad1fe9a25930a62397f3d3dfe9456b8f06ee4389e28a1fb4c633f51a3f11793b7462dcbf2955e5"},
      {20, "song_pacing_index", "3434fe20fc186053a7ec9085401cabff2f1c25a4ee18bdbf30731123d9c4af08add3ad3f66231c2a09d5f5eac53b701e"},
      {21, "song_list_slide_counts", "840c73a255c31c0e2fdbb4f94b07b631869fbd3d30d6b155f916e2f5185069b3a791236d042f01808f4f2344db67af18"},
      {22, "song_search_grams", "220b151f05a9a7c4d9eea55edf43e7ce2bb70d9a93c17874d6e23a9723aeb3860316cba02298eb71038a4283c346f792"},
  };
  const auto list = database_migrations();
  // This has to be an ASSERT: the loop uses the same index for both lists, so a longer migration
  // list would read past the end of golden. A new migration needs its own row above.
  ASSERT_EQ(list.size(), std::size(golden));
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].version, golden[i].version);
    EXPECT_EQ(list[i].description, golden[i].description);
    // The digest covers the exact bytes, so even a changed space, comment or line end in the SQL
    // shows up here.
    EXPECT_EQ(hex(sha384(list[i].sql)), golden[i].sha384) << "migration " << list[i].version;
  }
}

// Ties the compiled-in list to the .sql files, so that editing a file without rebuilding the list,
// or saving it with other line ends, is noticed.
TEST(Migrations, CompiledInBytesEqualTheFilesAndUseCrlfOnly) {
  for (const auto& m : database_migrations()) {
    char name[64];
    // The file name comes from the version, padded to four digits, and the description: version 5
    // gives "0005_app_settings_table.sql". Renaming either side alone makes the open below fail.
    std::snprintf(name, sizeof name, "%04lld_%s.sql", static_cast<long long>(m.version),
                  m.description.c_str());
    // Binary mode keeps a CRLF from being turned into a plain LF on platforms that translate text
    // files.
    std::ifstream file(std::string(QUARN_SOURCE_DIR) + "/migrations/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    // The extra parentheses around the first argument are needed; without them the line would be
    // read as the declaration of a function.
    const std::string on_disk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(m.sql, on_disk) << name;

    // Guards the subtraction below: with fewer than two bytes, size() - 2 would wrap to a huge
    // position and substr would throw.
    ASSERT_GE(m.sql.size(), 2u) << name;
    EXPECT_EQ(m.sql.substr(m.sql.size() - 2), "\r\n") << name;
    for (std::size_t i = 0; i < m.sql.size(); ++i) {
      // Both directions are needed. In "a\r\r\n" the LF does follow a CR and passes here, but the
      // first CR has no LF behind it and fails the next check.
      if (m.sql[i] == '\n') EXPECT_TRUE(i > 0 && m.sql[i - 1] == '\r') << name << " lone LF at " << i;
      if (m.sql[i] == '\r') EXPECT_TRUE(i + 1 < m.sql.size() && m.sql[i + 1] == '\n') << name << " lone CR at " << i;
    }
    // From version 2 on, a migration must end by writing its own number to meta, and the upgrade
    // tests rely on that value to tell how far a database got. Version 1 is exempt from this form,
    // though the row is still expected to read 1 after it.
    if (m.version >= 2) {
      const std::string last = "UPDATE meta SET value = '" + std::to_string(m.version) +
                               "' WHERE key = 'schema_version';\r\n";
      EXPECT_TRUE(m.sql.ends_with(last)) << name;
    }
  }
}

// Gives each test its own temporary folder, as gtest makes a new fixture object per test. open()
// does not migrate; a test applies the list it wants, so it can also look at an empty or half-way
// database.
class MigratedDatabase : public ::testing::Test {
 protected:
  Sqlite open(const std::string& file = "quarn.db") {
    std::string error;
    Sqlite db = open_connection((dir_.path() / file).string(), &error);
    // The ASSERT macros cannot be used in a function that returns a value, so a failed open is
    // thrown and gtest reports it as a failure of the test.
    if (!db) throw std::runtime_error(error);
    return db;
  }
  static std::vector<Migration> first(std::size_t n) {
    auto list = database_migrations();
    // Keeps versions 1 to n, as the list runs in version order. n must not exceed the list's
    // length, or resize would append blank migrations.
    list.resize(n);
    return list;
  }
  // Every user table with its columns, and the foreign keys, as text.
  static std::string schema(sqlite3* db) {
    std::ostringstream out;
    // Sorting by name takes the order of creation out of the text, so an upgraded database can
    // equal a fresh one. Columns are not sorted, so their order within a table does count.
    for (const auto& table : rows(db, "SELECT type || ' ' || name FROM sqlite_master "
                                      "WHERE name NOT LIKE 'sqlite_%' ORDER BY name")) {
      out << table << "\n";
      const std::string name = table.substr(table.find(' ') + 1);
      // notnull is quoted because it is also an SQL keyword; the same goes for from, table and to
      // in the foreign key query.
      for (const auto& c : rows(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                    "pragma_table_info('" + name + "')")) {
        out << "  " << c << "\n";
      }
      for (const auto& fk : rows(db, "SELECT \"from\", \"table\", \"to\", on_delete FROM "
                                     "pragma_foreign_key_list('" + name + "')")) {
        out << "  fk " << fk << "\n";
      }
    }
    return out.str();
  }

  // Members are destroyed after the test body's locals, so connections opened there are closed
  // before the folder object goes.
  TempDir dir_;
};

TEST_F(MigratedDatabase, FreshDatabaseHasExactlyTheGoldenColumns) {
  Sqlite db = open();
  ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);

  // Each text reads name|type|notnull|default|pk, in table order. "transition|TEXT|1|'fade'|0" is
  // a NOT NULL column whose default is the SQL text 'fade', quotes included, and which is not in
  // the primary key; pk counts from 1 for key columns. A column added by ALTER TABLE belongs at
  // the end of its table's list.
  const std::map<std::string, std::vector<std::string>> golden = {
    {"meta",
     {
      "key|TEXT|1|NULL|1",
      "value|TEXT|1|NULL|0",
     }},
    {"songs",
     {
      "id|TEXT|1|NULL|1",
      "title|TEXT|1|NULL|0",
      "lyrics|TEXT|1|NULL|0",
      "created_at|TEXT|1|NULL|0",
      "updated_at|TEXT|1|NULL|0",
      "deleted_at|TEXT|0|NULL|0",
      "artist|TEXT|0|NULL|0",
      "theme_id|TEXT|0|NULL|0",
      "tempo|INTEGER|0|NULL|0",
      "bpm|INTEGER|0|NULL|0",
      "audio|TEXT|0|NULL|0",
      "sync_version|INTEGER|1|0|0",
      "last_modified_device_id|TEXT|0|NULL|0",
      "sync_dirty|INTEGER|1|1|0",
      "library_origin|TEXT|1|'local'|0",
      "web_id|TEXT|0|NULL|0",
      "lyric_slides|INTEGER|0|NULL|0",
     }},
    {"themes",
     {
      "id|TEXT|1|NULL|1",
      "title|TEXT|1|NULL|0",
      "background|TEXT|1|NULL|0",
      "transition|TEXT|1|'fade'|0",
      "font_size|TEXT|1|'l'|0",
      "custom_color|TEXT|0|NULL|0",
      "custom_font_px|INTEGER|0|NULL|0",
      "effect|TEXT|1|'none'|0",
      "text_case|TEXT|1|'normal'|0",
      "font_weight|TEXT|1|'medium'|0",
      "font_family|TEXT|1|'outfit'|0",
      "is_default|INTEGER|1|0|0",
      "created_at|TEXT|1|NULL|0",
      "updated_at|TEXT|1|NULL|0",
      "deleted_at|TEXT|0|NULL|0",
      "sync_version|INTEGER|1|0|0",
      "last_modified_device_id|TEXT|0|NULL|0",
      "sync_dirty|INTEGER|1|1|0",
      "library_origin|TEXT|1|'local'|0",
      "web_id|TEXT|0|NULL|0",
      "scroll_speed|INTEGER|1|48|0",
      "particle|TEXT|0|NULL|0",
     }},
    {"programs",
     {
      "id|TEXT|1|NULL|1",
      "title|TEXT|1|NULL|0",
      "scheduled_on|TEXT|0|NULL|0",
      "theme_override_id|TEXT|0|NULL|0",
      "font_size_override|TEXT|0|NULL|0",
      "custom_font_px|INTEGER|0|NULL|0",
      "tempo_override|INTEGER|0|NULL|0",
      "override_enabled|INTEGER|1|1|0",
      "created_at|TEXT|1|NULL|0",
      "updated_at|TEXT|1|NULL|0",
      "text_case_override|TEXT|0|NULL|0",
      "font_weight_override|TEXT|0|NULL|0",
      "font_family_override|TEXT|0|NULL|0",
      "deleted_at|TEXT|0|NULL|0",
      "sync_version|INTEGER|1|0|0",
      "last_modified_device_id|TEXT|0|NULL|0",
      "sync_dirty|INTEGER|1|1|0",
      "library_origin|TEXT|1|'local'|0",
      "web_id|TEXT|0|NULL|0",
     }},
    {"slide_decks",
     {
      "id|TEXT|1|NULL|1",
      "title|TEXT|1|NULL|0",
      "scenes|TEXT|1|NULL|0",
      "created_at|TEXT|1|NULL|0",
      "updated_at|TEXT|1|NULL|0",
      "deleted_at|TEXT|0|NULL|0",
      "sync_version|INTEGER|1|0|0",
      "last_modified_device_id|TEXT|0|NULL|0",
      "sync_dirty|INTEGER|1|1|0",
     }},
    {"program_entries",
     {
      "id|TEXT|1|NULL|1",
      "program_id|TEXT|1|NULL|0",
      "position|INTEGER|1|NULL|0",
      "song_id|TEXT|0|NULL|0",
      "slide_deck_id|TEXT|0|NULL|0",
      "tag_label|TEXT|0|NULL|0",
      "tag_color|TEXT|0|NULL|0",
      "created_at|TEXT|1|NULL|0",
      "updated_at|TEXT|1|NULL|0",
      "media_id|TEXT|0|NULL|0",
      "audio_override|TEXT|0|NULL|0",
      "deleted_at|TEXT|0|NULL|0",
      "sync_version|INTEGER|1|0|0",
      "last_modified_device_id|TEXT|0|NULL|0",
      "sync_dirty|INTEGER|1|1|0",
      "library_origin|TEXT|1|'local'|0",
      "web_id|TEXT|0|NULL|0",
     }},
    {"media_items",
     {
      "id|TEXT|1|NULL|1",
      "title|TEXT|1|NULL|0",
      "kind|TEXT|1|NULL|0",
      "relative_path|TEXT|1|NULL|0",
      "mime_type|TEXT|0|NULL|0",
      "slide_count|INTEGER|0|NULL|0",
      "scenes|TEXT|0|NULL|0",
      "created_at|TEXT|1|NULL|0",
      "updated_at|TEXT|1|NULL|0",
      "deleted_at|TEXT|0|NULL|0",
      "sync_version|INTEGER|1|0|0",
      "last_modified_device_id|TEXT|0|NULL|0",
      "sync_dirty|INTEGER|1|1|0",
     }},
    {"present_live",
     {
      "id|INTEGER|0|NULL|1",
      "program_id|TEXT|0|NULL|0",
      "song_index|INTEGER|1|0|0",
      "slide_index|INTEGER|1|0|0",
      "blackout|INTEGER|1|0|0",
      "look_override|TEXT|0|NULL|0",
      "overlays|TEXT|0|NULL|0",
      "overlays_hidden|INTEGER|1|0|0",
      "clicker_token|TEXT|1|NULL|0",
      "clicker_locked|INTEGER|1|0|0",
      "run_started_at|TEXT|0|NULL|0",
      "run_ended_at|TEXT|0|NULL|0",
      "updated_at|TEXT|1|NULL|0",
      "bible_live|TEXT|0|NULL|0",
      "overlays_rev|INTEGER|1|0|0",
      "scroll_paused|INTEGER|1|0|0",
      "overlays_program_id|TEXT|0|NULL|0",
      "present_snapshot|TEXT|1|'{}'|0",
     }},
    {"app_settings",
     {
      "key|TEXT|1|NULL|1",
      "value|TEXT|1|NULL|0",
     }},
    {"song_grams",
     {
      "song_rowid|INTEGER|1|NULL|1",
      "singles|INTEGER|0|NULL|0",
      "pairs_a|INTEGER|0|NULL|0",
      "pairs_b|INTEGER|0|NULL|0",
      "pairs_c|INTEGER|0|NULL|0",
      "pairs_d|INTEGER|0|NULL|0",
      "pairs_e|INTEGER|0|NULL|0",
      "pairs_f|INTEGER|0|NULL|0",
      "pairs_g|INTEGER|0|NULL|0",
      "pairs_h|INTEGER|0|NULL|0",
      "pairs_i|INTEGER|0|NULL|0",
      "pairs_j|INTEGER|0|NULL|0",
      "pairs_k|INTEGER|0|NULL|0",
      "pairs_l|INTEGER|0|NULL|0",
      "pairs_m|INTEGER|0|NULL|0",
      "pairs_n|INTEGER|0|NULL|0",
      "pairs_o|INTEGER|0|NULL|0",
      "pairs_p|INTEGER|0|NULL|0",
      "pairs_q|INTEGER|0|NULL|0",
      "pairs_r|INTEGER|0|NULL|0",
      "pairs_s|INTEGER|0|NULL|0",
      "pairs_t|INTEGER|0|NULL|0",
      "pairs_u|INTEGER|0|NULL|0",
      "pairs_v|INTEGER|0|NULL|0",
      "pairs_w|INTEGER|0|NULL|0",
      "pairs_x|INTEGER|0|NULL|0",
      "pairs_y|INTEGER|0|NULL|0",
      "pairs_z|INTEGER|0|NULL|0",
      "pairs_0|INTEGER|0|NULL|0",
      "pairs_1|INTEGER|0|NULL|0",
      "pairs_2|INTEGER|0|NULL|0",
      "pairs_3|INTEGER|0|NULL|0",
      "pairs_4|INTEGER|0|NULL|0",
      "pairs_5|INTEGER|0|NULL|0",
      "pairs_6|INTEGER|0|NULL|0",
      "pairs_7|INTEGER|0|NULL|0",
      "pairs_8|INTEGER|0|NULL|0",
      "pairs_9|INTEGER|0|NULL|0",
     }},
    {"bible_fts",
     {
      "text||0|NULL|0",
      "translation||0|NULL|0",
      "book||0|NULL|0",
      "chapter||0|NULL|0",
      "verse||0|NULL|0",
      "reference||0|NULL|0",
     }},
  };
  for (const auto& [table, columns] : golden) {
    // ifnull is needed because joining NULL with || makes the whole text NULL, and most columns
    // have no default. A table that does not exist gives no rows, so it fails against its golden
    // columns instead of raising an error.
    EXPECT_EQ(rows(db.get(), "SELECT name || '|' || type || '|' || \"notnull\" || '|' || "
                             "ifnull(dflt_value, 'NULL') || '|' || pk FROM pragma_table_info('" +
                                 table + "')"),
              columns)
        << table;
  }

  // Nothing else: no extra tables, indexes besides the primary keys, the setlists'
  // lookups, the songs list's, the uncounted songs' and the unfilled search sets', triggers (but
  // the song search index's, the slide count's and the search sets') or views.
  EXPECT_EQ(rows(db.get(), "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE "
                           "'sqlite_autoindex_%' ORDER BY name"),
            (std::vector<std::string>{
                "table app_settings", "table bible_fts", "table bible_fts_config",
                "table bible_fts_content", "table bible_fts_data", "table bible_fts_docsize",
                "table bible_fts_idx", "table media_items", "table meta", "table present_live",
                "table program_entries", "index program_entries_program_position",
                "index program_entries_song", "table programs", "table quarn_schema_migrations",
                "table slide_decks", "table song_grams", "trigger song_grams_after_delete",
                "trigger song_grams_after_insert", "trigger song_grams_after_texts",
                "index song_grams_unfilled", "table songs", "index songs_entry_pacing", "table songs_fts",
                "trigger songs_fts_after_delete", "trigger songs_fts_after_insert",
                "trigger songs_fts_after_update", "table songs_fts_config", "table songs_fts_data",
                "table songs_fts_docsize", "table songs_fts_idx", "index songs_listed",
                "trigger songs_lyric_slides_after_lyrics", "index songs_lyric_slides_uncounted",
                "table themes"}));

  // The on_delete words decide what ConstraintsHold sees: deleting a program takes its entries
  // along, while a song or deck still in use cannot be deleted. media_id is absent because it has
  // no foreign key.
  EXPECT_EQ(rows(db.get(), "SELECT \"from\", \"table\", \"to\", on_delete FROM "
                           "pragma_foreign_key_list('program_entries') ORDER BY \"from\""),
            (std::vector<std::string>{"program_id|programs|id|CASCADE",
                                      "slide_deck_id|slide_decks|id|NO ACTION",
                                      "song_id|songs|id|NO ACTION"}));
  EXPECT_EQ(scalar(db.get(), "PRAGMA journal_mode"), "wal");
}

TEST_F(MigratedDatabase, FreshDatabaseHoldsTheSeedsAndTheRecords) {
  Sqlite db = open();
  ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);
  // The seeded times differ from run to run, so they are matched by shape, as in "2024-01-31
  // 09:30:00", and left out of the exact comparisons.
  const std::regex seeded_time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

  // Ordering by rowid shows the themes as they were inserted, so a changed seeding order fails as
  // well as a changed value.
  EXPECT_EQ(rows(db.get(), "SELECT id, title, background, transition, font_size, "
                           "ifnull(custom_color, 'NULL'), ifnull(custom_font_px, 'NULL'), effect, "
                           "text_case, font_weight, font_family, is_default, deleted_at, "
                           "sync_version, sync_dirty, library_origin FROM themes ORDER BY rowid"),
            (std::vector<std::string>{
                "theme-void|Void|void|fade|l|NULL|NULL|none|normal|medium|outfit|1|NULL|0|1|local",
                "theme-navy|Navy|navy|fade|l|NULL|NULL|none|normal|medium|outfit|1|NULL|0|1|local",
                "theme-mist|Mist|mist|fade|l|NULL|NULL|none|normal|medium|outfit|1|NULL|0|1|local"}));
  for (const auto& stamp : rows(db.get(), "SELECT created_at FROM themes UNION ALL "
                                          "SELECT updated_at FROM themes")) {
    EXPECT_TRUE(std::regex_match(stamp, seeded_time)) << stamp;
  }

  // Expects exactly one row, with nothing running yet. clicker_token and updated_at are left out
  // because they vary by database; the two checks after this cover their form.
  EXPECT_EQ(rows(db.get(), "SELECT id, program_id, song_index, slide_index, blackout, "
                           "look_override, overlays, overlays_hidden, clicker_locked, "
                           "run_started_at, run_ended_at, bible_live, overlays_rev, "
                           "scroll_paused, overlays_program_id, present_snapshot FROM present_live"),
            (std::vector<std::string>{"1|NULL|0|0|0|NULL|[]|0|0|NULL|NULL|NULL|0|0|NULL|{}"}));
  // regex_match must match the whole text, so this demands exactly 22 lower-case hex digits, the
  // length of 11 bytes; a longer token fails too.
  EXPECT_TRUE(std::regex_match(scalar(db.get(), "SELECT clicker_token FROM present_live"),
                               std::regex("[0-9a-f]{22}")));
  EXPECT_TRUE(std::regex_match(scalar(db.get(), "SELECT updated_at FROM present_live"),
                               seeded_time));

  // device_id is excluded here because it is made per database; its form, 32 hex digits or 16
  // bytes, is checked next. schema_version must equal the last migration's number.
  EXPECT_EQ(rows(db.get(), "SELECT key, value FROM meta WHERE key <> 'device_id' ORDER BY key"),
            (std::vector<std::string>{"schema_version|22", "sync_last_synced_at|",
                                      "sync_supabase_anon_key|", "sync_supabase_url|"}));
  EXPECT_TRUE(std::regex_match(scalar(db.get(), "SELECT value FROM meta WHERE key = 'device_id'"),
                               std::regex("[0-9a-f]{32}")));

  // One record per migration, with the digest of its exact text and a measured time.
  const auto list = database_migrations();
  // The two comparisons at the end of the query yield 1 when true, so a measured time and an
  // install date can be checked without knowing them. They are the closing "|1|1" in the expected
  // text, while the 1 after the description is success.
  auto recorded = rows(db.get(), "SELECT version, description, success, hex(checksum), "
                                 "execution_time >= 0, installed_on <> '' "
                                 "FROM quarn_schema_migrations ORDER BY version");
  ASSERT_EQ(recorded.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string upper = hex(sha384(list[i].sql));
    // SQLite's hex() writes upper-case digits and the hex() above lower-case ones, so one side has
    // to be converted before comparing. The cast is needed because toupper is undefined for
    // negative values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(recorded[i], std::to_string(list[i].version) + "|" + list[i].description + "|1|" +
                               upper + "|1|1");
  }
}

TEST_F(MigratedDatabase, ApplyingAgainChangesNothing) {
  Sqlite db = open();
  ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);
  // The token and device id are made per database, so they reveal a second seeding: had the
  // migrations run again, these would probably change even if the schema stayed the same.
  const auto token = scalar(db.get(), "SELECT clicker_token FROM present_live");
  const auto device = scalar(db.get(), "SELECT value FROM meta WHERE key = 'device_id'");
  const auto before = schema(db.get());
  ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);
  EXPECT_EQ(schema(db.get()), before);
  EXPECT_EQ(scalar(db.get(), "SELECT clicker_token FROM present_live"), token);
  EXPECT_EQ(scalar(db.get(), "SELECT value FROM meta WHERE key = 'device_id'"), device);
  // Still one record per migration, so the second run added none.
  EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM quarn_schema_migrations"), "22");
}

// A database left at any earlier version is brought up to the same schema as a
// fresh one, and the rows made once per database survive.
TEST_F(MigratedDatabase, UpgradesFromEveryEarlierVersion) {
  // The fresh database lives in its own file next to the upgraded ones and supplies the schema
  // text they are compared with.
  Sqlite reference = open("reference.db");
  ASSERT_EQ(apply_migrations(reference.get(), database_migrations()), std::nullopt);
  const std::string fresh_schema = schema(reference.get());

  // Stops at 21 because a database at 22 has nothing left to apply. Raise this bound, and the 22s
  // below, when a migration is added.
  for (std::size_t k = 1; k <= 21; ++k) {
    SCOPED_TRACE("from version " + std::to_string(k));
    // Each starting version gets its own file, v1.db to v21.db, so no pass sees tables from an
    // earlier one.
    Sqlite db = open("v" + std::to_string(k) + ".db");
    ASSERT_EQ(apply_migrations(db.get(), first(k)), std::nullopt);
    ASSERT_EQ(scalar(db.get(), "SELECT value FROM meta WHERE key = 'schema_version'"),
              std::to_string(k));
    // Names just the five columns that version 1 already has, so the same statement works at every
    // starting version; columns added later fill in from their defaults.
    exec(db.get(), "INSERT INTO songs (id, title, lyrics, created_at, updated_at) "
                   "VALUES ('s1', 'Kept', 'la', 'c', 'u')");
    // present_live can be updated from version 4 on and device_id from version 10 on. Fixed values
    // replace the generated ones, so the checks below can tell a kept row from a newly made one.
    if (k >= 4) exec(db.get(), "UPDATE present_live SET clicker_token = 'kept-token', song_index = 3");
    if (k >= 10) exec(db.get(), "UPDATE meta SET value = 'kept-device' WHERE key = 'device_id'");

    ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);
    // Compares one long text, so a column that ends in another position after upgrading fails, as
    // does a missing index or trigger.
    EXPECT_EQ(schema(db.get()), fresh_schema);
    EXPECT_EQ(scalar(db.get(), "SELECT value FROM meta WHERE key = 'schema_version'"), "22");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM quarn_schema_migrations WHERE success = 1"), "22");
    // The song was inserted without sync_dirty or library_origin. For a low k those columns did
    // not exist yet, and adding them gives the old row their defaults, 1 and 'local'; for a high k
    // the insert itself used the same defaults.
    EXPECT_EQ(scalar(db.get(), "SELECT title || '|' || sync_dirty || '|' || library_origin FROM songs"),
              "Kept|1|local");
    // The song kept from before gets its search sets' row, to be filled by the page.
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM song_grams g JOIN songs s ON s.rowid = "
                               "g.song_rowid WHERE g.singles IS NULL"),
              "1");
    // Three themes and one live row, as in a fresh database: upgrading must neither drop the seeds
    // nor insert them again.
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM themes"), "3");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM present_live"), "1");
    if (k >= 4) {
      EXPECT_EQ(scalar(db.get(), "SELECT clicker_token || '|' || song_index FROM present_live"),
                "kept-token|3");
    }
    if (k >= 10) {
      EXPECT_EQ(scalar(db.get(), "SELECT value FROM meta WHERE key = 'device_id'"), "kept-device");
    }
  }
}

TEST_F(MigratedDatabase, RefusesRecordsThatDisagreeWithTheList) {
  // A harmless 23rd migration at the end shows that a refused database gets
  // nothing applied at all.
  auto with_probe = [](std::vector<Migration> list) {
    list.push_back({23, "probe", "CREATE TABLE probe (x);\r\n"});
    return list;
  };
  struct Case {
    const char* name;
    const char* tamper;  // SQL run on the migrated database first, or ""
    std::vector<Migration> list;
    const char* refusal;
  };
  auto changed = database_migrations();
  // Index 4 is version 5. The shipped text has no LF without a CR, as tested above, so this text
  // with plain LF ends must have another digest.
  changed[4].sql = "CREATE TABLE IF NOT EXISTS app_settings (\n  key TEXT PRIMARY KEY NOT NULL,\n"
                   "  value TEXT NOT NULL\n);\nUPDATE meta SET value = '5' WHERE key = 'schema_version';\n";
  // Each refusal names the version at fault. With first(21) plus the probe, the database still
  // records 22, which the list no longer has, so 22 is called missing; the recorded 24 is reported
  // the same way. In the last case the digest of version 7 still matches, and success = 0 alone is
  // the cause.
  const Case cases[] = {
      {"line ends changed", "", with_probe(changed),
       "migration 5 was previously applied but has been modified"},
      {"recorded version unknown to this build", "", with_probe(first(21)),
       "migration 22 was previously applied but is missing"},
      {"newer database", "INSERT INTO quarn_schema_migrations (version, description, success, "
                         "checksum) VALUES (24, 'future', 1, x'00')",
       with_probe(database_migrations()), "migration 24 was previously applied but is missing"},
      {"half-applied row", "UPDATE quarn_schema_migrations SET success = 0 WHERE version = 7",
       with_probe(database_migrations()), "migration 7 is partially applied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder per case keeps one case's tampering out of the next.
    TempDir dir;
    std::string error;
    Sqlite db = open_connection((dir.path() / "quarn.db").string(), &error);
    ASSERT_TRUE(db) << error;
    // All 22 are applied before the tampering, so the probe is the one migration still waiting
    // when the altered list is passed in.
    ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);
    if (*c.tamper) exec(db.get(), c.tamper);

    // verify_recorded_migrations comes first, on its own, to show that it finds the problem;
    // apply_migrations must then stop with the same text.
    EXPECT_EQ(verify_recorded_migrations(db.get(), c.list), std::optional<std::string>(c.refusal));
    EXPECT_EQ(apply_migrations(db.get(), c.list), std::optional<std::string>(c.refusal));
    // The probe is valid SQL and would have succeeded, so its absence shows that the records are
    // checked before anything is run.
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'probe'"), "0");
  }
}

TEST_F(MigratedDatabase, DatabaseWithoutRecordsAgrees) {
  Sqlite db = open();
  // A new file does not even have the table of records. That counts as agreement, or a first start
  // would be refused.
  EXPECT_EQ(verify_recorded_migrations(db.get(), database_migrations()), std::nullopt);
  EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM sqlite_master"), "0");  // nor creates anything
}

TEST_F(MigratedDatabase, FailingMigrationRollsBackAloneAndCanBeRetried) {
  Sqlite db = open();
  auto list = database_migrations();
  // The first statement succeeds and the second fails, so half_applied exists for a moment. Only a
  // rollback of the whole migration explains its absence afterwards.
  list.push_back({23, "broken", "CREATE TABLE half_applied (x);\r\nINSERT INTO no_such_table VALUES (1);\r\n"});

  // The result is SQLite's own message, without the migration's number, so rewording it in the
  // migrator breaks this check.
  EXPECT_EQ(apply_migrations(db.get(), list), std::optional<std::string>("no such table: no_such_table"));
  EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'half_applied'"), "0");
  // The 22 before it stay recorded, which shows that the failure did not undo the whole run.
  EXPECT_EQ(scalar(db.get(), "SELECT group_concat(version) FROM quarn_schema_migrations"),
            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22");
  EXPECT_EQ(scalar(db.get(), "SELECT value FROM meta WHERE key = 'schema_version'"), "22");
  // Autocommit is off while a transaction is open, so a true value shows that the failed
  // migration's transaction was ended and the connection can be used again.
  EXPECT_TRUE(sqlite3_get_autocommit(db.get()));

  // Nothing half-applied was recorded, so a mended migration goes in next time.
  list.back().sql = "CREATE TABLE half_applied (x);\r\n";
  // Same version, other text. Had the failed try left a record, this would be refused as modified
  // or partially applied.
  EXPECT_EQ(apply_migrations(db.get(), list), std::nullopt);
  EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM quarn_schema_migrations WHERE success = 1"), "23");
}

TEST_F(MigratedDatabase, FailureInTheMiddleKeepsTheVersionsBeforeIt) {
  Sqlite db = open();
  auto list = database_migrations();
  // Index 2 is version 3. Its first ALTER works and its second names a table that does not exist,
  // so the new artist column must be taken back. SQLite can roll back changes to the schema as
  // well as to rows.
  list[2].sql = "ALTER TABLE songs ADD COLUMN artist TEXT;\r\nALTER TABLE nowhere ADD COLUMN x;\r\n";
  EXPECT_EQ(apply_migrations(db.get(), list), std::optional<std::string>("no such table: nowhere"));
  EXPECT_EQ(scalar(db.get(), "SELECT group_concat(version) FROM quarn_schema_migrations"), "1,2");
  EXPECT_EQ(scalar(db.get(), "SELECT value FROM meta WHERE key = 'schema_version'"), "2");
  EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM pragma_table_info('songs') WHERE name = 'artist'"), "0");
  // present_live comes from a later migration, so its absence shows that the run stopped at the
  // failing one and did not go on to the next.
  EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'present_live'"), "0");
}

TEST_F(MigratedDatabase, ConstraintsHold) {
  Sqlite db = open();
  ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);
  // The table's check pins id to 1, so there can be no second live row. The insert gives the NOT
  // NULL columns that have no default, so the check is what fails, and SQLite quotes its condition
  // in the message.
  EXPECT_EQ(exec_error(db.get(), "INSERT INTO present_live (id, clicker_token, updated_at) "
                                 "VALUES (2, 't', 'u')"),
            std::optional<std::string>("CHECK constraint failed: id = 1"));

  // The program, song and deck go in before the entries that point at them, because a foreign key
  // is checked when the entry is inserted. e1 uses just the song and e2 just the deck, so each
  // delete below is blocked by one entry.
  exec(db.get(), "INSERT INTO programs (id, title, created_at, updated_at) VALUES ('p', 'Sunday', 'c', 'u');"
                 "INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ('s', 'Song', '', 'c', 'u');"
                 "INSERT INTO slide_decks (id, title, scenes, created_at, updated_at) VALUES ('d', 'Deck', '[]', 'c', 'u');"
                 "INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at) "
                 "VALUES ('e1', 'p', 0, 's', 'c', 'u');"
                 "INSERT INTO program_entries (id, program_id, position, slide_deck_id, created_at, updated_at) "
                 "VALUES ('e2', 'p', 1, 'd', 'c', 'u');");
  const std::optional<std::string> fk_failed("FOREIGN KEY constraint failed");
  // Deleting a row still in use and inserting an entry for a missing program give the same
  // message. SQLite normally enforces foreign keys only on connections that switch them on, so
  // these failures show that this one does.
  EXPECT_EQ(exec_error(db.get(), "DELETE FROM songs WHERE id = 's'"), fk_failed);
  EXPECT_EQ(exec_error(db.get(), "DELETE FROM slide_decks WHERE id = 'd'"), fk_failed);
  EXPECT_EQ(exec_error(db.get(), "INSERT INTO program_entries (id, program_id, position, created_at, "
                                 "updated_at) VALUES ('e3', 'missing', 0, 'c', 'u')"),
            fk_failed);
  // media_id and theme_id carry no foreign key: a dangling one is fine.
  EXPECT_EQ(exec_error(db.get(), "UPDATE program_entries SET media_id = 'gone' WHERE id = 'e1';"
                                 "UPDATE songs SET theme_id = 'gone'"),
            std::nullopt);

  // The cascade removes e1 and e2 with their program. Nothing refers to the song after that, so
  // the delete refused above now works.
  exec(db.get(), "DELETE FROM programs WHERE id = 'p'");
  EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM program_entries"), "0");
  EXPECT_EQ(exec_error(db.get(), "DELETE FROM songs WHERE id = 's'"), std::nullopt);
}

TEST_F(MigratedDatabase, BibleIndexMatchesWordsOfTheTextOnly) {
  Sqlite db = open();
  ASSERT_EQ(apply_migrations(db.get(), database_migrations()), std::nullopt);
  exec(db.get(), "INSERT INTO bible_fts (text, translation, book, chapter, verse, reference) VALUES "
                 "('In the beginning God created the heaven and the earth.', 'kjv', 'Genesis', 1, 1, "
                 "'Genesis 1:1')");
  // "genesis" and "kjv" occur in the row, but in book, reference and translation, not in the text.
  // If those columns were indexed, both would give 1. "exodus" occurs nowhere, and "heaven AND
  // earth" needs both words. The hits are texts because scalar returns text.
  struct Case { const char* match; const char* hits; } cases[] = {
      {"beginning", "1"}, {"heaven AND earth", "1"}, {"genesis", "0"}, {"kjv", "0"}, {"exodus", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scalar(db.get(), std::string("SELECT count(*) FROM bible_fts WHERE bible_fts MATCH '") +
                                   c.match + "'"),
              c.hits)
        << c.match;
  }
  // A column left out of the search is still stored, so a match in the text can name its verse.
  EXPECT_EQ(scalar(db.get(), "SELECT reference FROM bible_fts WHERE bible_fts MATCH 'created'"),
            "Genesis 1:1");
}

}  // namespace
}  // namespace quarn::db
