// Build tool: packs the built UI and the Bible texts into one Brotli pack.
// usage: quarn_pack <out.pack> <prefix>=<dir> [...]
#include <fstream>
#include <iostream>

#include "shell/asset_pack.h"

// Turns each prefix=dir argument into a root, builds the whole pack in memory, then writes it out
// through a temporary file; exits with 2 for bad arguments, 1 for a later failure.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: quarn_pack <out.pack> <prefix>=<dir> ...\n";
    return 2;
  }
  std::vector<quarn::shell::PackRoot> roots;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // Splits at the first '=', so "ui=a=b" gives "ui" and "a=b".
    auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::cerr << "bad root: " << arg << "\n";
      return 2;
    }
    roots.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
  }
  try {
    auto pack = quarn::shell::build_asset_pack(roots);
    // A failed write leaves an existing pack untouched.
    std::string tmp = std::string(argv[1]) + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
      if (!out) throw std::runtime_error("cannot write " + tmp);
    }
    // The inner scope has already closed the stream here.
    if (std::rename(tmp.c_str(), argv[1]) != 0) throw std::runtime_error("cannot rename pack");
  } catch (const std::exception& e) {
    std::cerr << "quarn_pack: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
