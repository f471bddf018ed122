// Hosts are built apart from the library, so no member of a record may move. This is checked as it compiles.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "ipstatic/platform.h"
#include "ipstatic/route_conditions.h"

namespace {

// Each pair is an offset or size, and what it must be where pointers have 64 bits.
constexpr bool has_offsets(std::initializer_list<std::pair<std::size_t, std::size_t>> pairs) {
  return sizeof(void*) != 8 || std::ranges::all_of(pairs, [](const auto& pair) { return pair.first == pair.second; });
}

static_assert(has_offsets({{offsetof(kidl_yfw_datatree, tag), 0},
                           {offsetof(kidl_yfw_datatree, value), 8},
                           {offsetof(kidl_yfw_datatree, namespace_uri), 16},
                           {offsetof(kidl_yfw_datatree, edit_operation), 24},
                           {offsetof(kidl_yfw_datatree, children), 32},
                           {offsetof(kidl_yfw_datatree, child_count), 40},
                           {offsetof(kidl_yfw_datatree, key_mark), 44},
                           {offsetof(kidl_yfw_datatree, flags), 48},
                           {sizeof(kidl_yfw_datatree), 56}}));

static_assert(has_offsets({{offsetof(yfw_request, operation), 0},
                           {offsetof(yfw_request, error_tag), 8},
                           {offsetof(yfw_request, output_list_count), 16},
                           {offsetof(yfw_request, pass_marker), 20},
                           {offsetof(yfw_request, once), 24},
                           {sizeof(yfw_request), 32}}));

static_assert(has_offsets({{offsetof(yfw_map_ctx, request), 0},
                           {offsetof(yfw_map_ctx, debug_filter), 8},
                           {offsetof(yfw_map_ctx, error_log), 16},
                           {offsetof(yfw_map_ctx, trace_log), 24},
                           {offsetof(yfw_map_ctx, light_trace), 32},
                           {offsetof(yfw_map_ctx, light_trace_on), 40},
                           {offsetof(yfw_map_ctx, key_entry_operation), 44},
                           {sizeof(yfw_map_ctx), 48}}));

static_assert(has_offsets({{offsetof(yfw_itree_record, nodes), 0},
                           {offsetof(yfw_itree_record, count), 8},
                           {offsetof(yfw_itree_record, callback), 16},
                           {sizeof(yfw_itree_record), 24}}));

static_assert(has_offsets({{offsetof(xpath_list_type_t, path), 0},
                           {offsetof(xpath_list_type_t, namespace_uri), 250},
                           {offsetof(xpath_list_type_t, get_value), 320},
                           {offsetof(xpath_list_type_t, enable), 328},
                           {offsetof(xpath_list_type_t, flag), 332},
                           {offsetof(xpath_list_type_t, text), 336},
                           {sizeof(xpath_list_type_t), 344}}));

static_assert(sizeof(yfw_operation) == 4);

}  // namespace
