// What a host written in C does with the headers: it includes them all, uses some, and switches on the results.
#include "ipstatic/entry_points.h"
#include "ipstatic/route_conditions.h"

const char* meaning_of(kerrno result);

const char* meaning_of(kerrno result) {
  switch (result) {
    case YMAP_OK:
      return "translated";
    case YMAP_UNTRANSLATED_LEAF:
    case YMAP_UNUSABLE_TREE:
    case YMAP_INVALID_ARGUMENTS:
      return "not translated";
    case YMAP_UNSUPPORTED_TAG:
    case YMAP_KEY_EXPECTED:
    case YMAP_KEY_DELETED:
    case YMAP_FOREIGN_NODE:
      return "refused";
    default:
      return "the host's own";
  }
}
