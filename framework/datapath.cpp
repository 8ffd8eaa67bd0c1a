// The data folder's prefix for relative file names.
#include "framework/datapath.h"

String FixDataPath(const String& path) {
    Int i = path.Find(String(":/"));
    if (i != -1 && path.Find(String("/")) == i + 1) return path;
    if (path.StartsWith(String("./")) || path.StartsWith(String("/"))) return path;
    return String("zolvan://data/") + path;
}
