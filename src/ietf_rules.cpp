/*
 * Turns the nodes of an IETF route into writes to native paths, choosing between the default VRF
 * and a named VRF by the type of the current routing instance. The handlers share one course: open
 * the frame, look up the instance or let a table's condition mark its candidates, write what
 * applies, and return the first failure. Scope, prefix and next-hop address are written straight
 * to a path, while route, next hop and outgoing interface go through Candidates, a per-call copy
 * of the family's constant table.
 */
#include "ietf_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "ipstatic/entry_points.h"
#include "request.h"

namespace ipstatic::ietf {
namespace {

constexpr Path vrf_name = scopes.in_vrf / "vrf-name";

// ---- The current routing instance ----

enum class InstanceType { none, default_vrf, vrf, other };

// `value` starts as the fallback and the call's result code is not looked at, so a lookup that
// leaves `value` alone yields the fallback.
const char* look_up(yfw_map_ctx* ctx, const char* leaf, const char* fallback) {
  const char* value = fallback;
  yfw_map_get_node_info(ctx, YMAP_INSTANCE_LIST, leaf, &value);
  return value;
}

// The two known types differ in their first letter, so that letter settles all but one compare.
bool is_type(const char* type, const char* known) { return type[0] == known[0] && std::strcmp(type, known) == 0; }

// A missing type and an unknown type are kept apart: `none` is mostly handled like the default
// VRF, while `other` matches neither scope.
InstanceType look_up_type(yfw_map_ctx* ctx) {
  const char* const type = look_up(ctx, "type", nullptr);
  if (type == nullptr) return InstanceType::none;
  if (is_type(type, YMAP_VRF_INSTANCE_TYPE)) return InstanceType::vrf;
  return is_type(type, YMAP_DEFAULT_INSTANCE_TYPE) ? InstanceType::default_vrf : InstanceType::other;
}

// For `other` both predicates are false, so a handler that tests them in turn writes nothing.
// `name` can be null when the lookup was given no fallback.
struct Instance {
  const char* name;
  InstanceType type;

  [[nodiscard]] bool is_default_vrf() const { return type == InstanceType::default_vrf || type == InstanceType::none; }
  [[nodiscard]] bool is_vrf() const { return type == InstanceType::vrf; }
};

Instance look_up_instance(yfw_map_ctx* ctx, const char* fallback_name = nullptr) {
  return {look_up(ctx, "name", fallback_name), look_up_type(ctx)};
}

// ---- Destination prefixes ----

// The first two parts of a text between runs of "/"; a part that is not there is null. The split is made on a copy,
// which leaves the stack only for a text longer than any real prefix.
class SplitPrefix {
 public:
  SplitPrefix() = default;
  // `prefix_` and `length_` can point into this object's own `short_copy_`, so a copied object
  // would refer to the buffer of the first.
  SplitPrefix(const SplitPrefix&) = delete;
  SplitPrefix& operator=(const SplitPrefix&) = delete;

  // False if there is no memory for the copy.
  [[nodiscard]] bool split(const char* text) {
    // A null text is no failure: both parts simply stay null.
    if (text == nullptr) return true;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = short_copy_.data();
    // `size` counts the terminator, so a text of up to 63 characters stays in the 64-byte buffer.
    if (size > short_copy_.size()) {
      long_copy_.reset(static_cast<char*>(std::malloc(size)));
      copy = long_copy_.get();
    }
    if (copy == nullptr) return false;

    std::memcpy(copy, text, size);
    prefix_ = take_part(copy);
    length_ = take_part(copy);
    return true;
  }

  [[nodiscard]] const char* prefix() const { return prefix_; }
  [[nodiscard]] const char* length() const { return length_; }

 private:
  // What strtok does, without its set-up, which dominates on texts this short.
  static const char* take_part(char*& rest) {
    while (*rest == '/') ++rest;
    const char* const part = rest;
    while (*rest != '/' && *rest != '\0') ++rest;
    if (rest == part) return nullptr;
    // Ends the part in place and steps over the slash. At the end of the text `rest` stays on the
    // terminator, so a further call returns null instead of reading past it.
    if (*rest == '/') *rest++ = '\0';
    return part;
  }

  // The long copy comes from malloc, so it must go back through free, not delete.
  struct Free {
    void operator()(char* text) const { std::free(text); }
  };

  std::array<char, 64> short_copy_;
  std::unique_ptr<char, Free> long_copy_;
  const char* prefix_ = nullptr;
  const char* length_ = nullptr;
};

void write_to_system_log(const char* value, const SplitPrefix& parts) {
  constexpr int level = 3;
  // A null argument for %s is undefined in printf-style formatting, and each of the three texts
  // can be null.
  const auto shown = [](const char* text) { return text != nullptr ? text : "(none)"; };
  jw_syslog(level, "Dorvin destination-prefix %s prefix %s prefixlength %s", shown(value), shown(parts.prefix()),
            shown(parts.length()));
}

// `scope` picks the same member from both paths, so prefix and length cannot end up in different
// scopes. Both writes are made, in this order, even if the first fails, because the braces are
// evaluated before first_failure() picks the result.
kerrno write_route_keys(const Writer& write, const NativeRoute& route, const Path ScopedPath::*scope,
                        const SplitPrefix& parts, const Node* source) {
  return first_failure(
      {write(route.prefix.*scope, parts.prefix(), source), write(route.prefix_length.*scope, parts.length(), source)});
}

kerrno write_prefix_for_read(const Writer& write, const Family& family, const Instance& instance,
                             const SplitPrefix& parts) {
  // Without an instance type is_default_vrf() holds as well, so the family's flag sends the prefix
  // to both scopes. A `vrf` instance gets only the VRF write; `other` gets neither and returns
  // YMAP_OK.
  const bool in_vrf =
      instance.is_vrf() || (instance.type == InstanceType::none && family.untyped_read_names_prefix_in_both_scopes);
  const auto write_if = [&](bool applies, const Path ScopedPath::*scope) {
    return applies ? write_route_keys(write, family.native, scope, parts, nullptr) : YMAP_OK;
  };
  return first_failure(
      {write_if(instance.is_default_vrf(), &ScopedPath::in_default_vrf), write_if(in_vrf, &ScopedPath::in_vrf)});
}

kerrno write_prefix_for_edit(const Writer& write, const Family& family, const Instance& instance,
                             const SplitPrefix& parts, const Node& node) {
  const bool deleted = is_deleted(node);
  if (instance.is_default_vrf())
    return write_route_keys(write, family.native, &ScopedPath::in_default_vrf, parts, &node);
  if (!instance.is_vrf()) return YMAP_OK;
  // An add or change writes the VRF's name ahead of the route keys; a delete leaves the name out
  // and writes only prefix and length.
  return first_failure({deleted ? YMAP_OK : write(vrf_name, instance.name, &node),
                        write_route_keys(write, family.native, &ScopedPath::in_vrf, parts, &node)});
}

// ---- Candidate tables ----

// A length fixed as this compiles lets the compiler lay the compare out in line. It reads within the path's buffer.
template <std::size_t Size>
void enable_below(std::span<xpath_list_type_t> candidates, const char (&root)[Size]) {
  static_assert(Size <= sizeof(xpath_list_type_t::path));
  for (xpath_list_type_t& candidate : candidates) {
    // Size - 1 leaves out the terminator, which makes this a test for a leading root. For "" it
    // compares zero bytes, so every candidate matches. Flags are only set here, never cleared.
    if (std::memcmp(candidate.path, root, Size - 1) == 0) candidate.enable = 1;
  }
}

void enable_for_type(const yfw_map_ctx* ctx, InstanceType type, std::span<xpath_list_type_t> candidates,
                     std::size_t default_vrf_index) {
  switch (type) {
    case InstanceType::default_vrf:
      return enable_below(candidates, default_vrf_root);
    case InstanceType::vrf:
      return enable_below(candidates, vrf_list_root);
    case InstanceType::none:
      // The empty root enables the whole table, so an untyped read covers both scopes.
      if (is_read(ctx)) return enable_below(candidates, "");
      // An untyped edit goes to the default VRF alone. The index is checked because the span may
      // be shorter: with one candidate and index 1, nothing is enabled.
      if (default_vrf_index < candidates.size()) candidates[default_vrf_index].enable = 1;
      return;
    case InstanceType::other:
      return;  // The hooks write no keys for such an instance, so an entry would be a keyless route or delete.
  }
}

// A handler's working copy of its table, marked by the table's route condition.
class Candidates {
 public:
  // The condition marks `records_` in place, so that member must be declared before
  // `condition_result_`: members are initialised in order of declaration. Working on a copy keeps
  // one call's marks out of the family's shared table.
  Candidates(yfw_map_ctx* ctx, const CandidateTable& table)
      : ctx_(ctx), records_(table.records), condition_result_(table.condition(ctx, count, records_.data())) {}

  [[nodiscard]] kerrno condition_result() const { return condition_result_; }

  // The value written is that of the node `valued`, if one is given.
  kerrno write_enabled(Node* output, const Node* valued, const Node* source, AddFlags flags = {}) const {
    kerrno result = YMAP_OK;
    for (const xpath_list_type_t& candidate : std::span(records_).first<count>()) {
      if (candidate.enable != 1) continue;
      const Writer write{ctx_, output, candidate.namespace_uri};
      const char* const value = valued != nullptr ? candidate.get_value(valued) : nullptr;
      // The write is made whatever `result` already holds, so a failed candidate does not stop the
      // next one, and the earliest failure is returned.
      result = first_failure({result, write(candidate.path, value, source, {flags.names_entry, candidate.flag})});
    }
    return result;
  }

 private:
  // One candidate for each scope. The third record only ends the table, so it is neither counted
  // for the condition nor written.
  static constexpr std::int32_t count = 2;

  yfw_map_ctx* ctx_;
  decltype(CandidateTable::records) records_;
  kerrno condition_result_;
};

}  // namespace

const char* value_of(const Node* node) { return node->value; }

// These writes carry no source node, even for an edit. The VRF entry takes the node's value and
// vrf-name the instance's name, and both are flagged as naming the entry.
kerrno map_scope(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const Instance instance = look_up_instance(ctx);
  const Writer write{ctx, output, native_namespace};
  if (instance.is_default_vrf()) return leave(ctx, self, write(scopes.in_default_vrf, nullptr, nullptr));
  if (!instance.is_vrf()) return leave(ctx, self, YMAP_OK);
  return leave(ctx, self,
               first_failure({write(scopes.in_vrf, node->value, nullptr, {.names_entry = 1}),
                              write(vrf_name, instance.name, nullptr, {.names_entry = 1})}));
}

kerrno map_destination_prefix(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                              const Family& family) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  // The fallback name matters only for an edit in a VRF, the one case here that writes
  // `instance.name`.
  const Instance instance = look_up_instance(ctx, "default");
  // Owns the text that the writes below point to, so it has to live until they return.
  SplitPrefix parts;
  if (!parts.split(node->value)) return refuse_arguments(ctx, self);
  if (family.prefix_goes_to_system_log) write_to_system_log(node->value, parts);

  const Writer write{ctx, output, native_namespace};
  if (!is_read(ctx)) return leave(ctx, self, write_prefix_for_edit(write, family, instance, parts, *node));
  // A second pass hands over the node that it expands, which names no route. This way out traces no "End".
  if (!has_tag(*node, "destination-prefix")) return YMAP_OK;
  return leave(ctx, self, write_prefix_for_read(write, family, instance, parts));
}

kerrno map_next_hop_address(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                            const Family& family) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const Instance instance = look_up_instance(ctx);
  // Without this way out, `other` would take the default VRF's path below, which serves every type
  // but `vrf`.
  if (instance.type == InstanceType::other) return leave(ctx, self, YMAP_OK);
  const ScopedPath& path = family.native.next_hop_address;
  const Writer write{ctx, output, native_namespace};
  return leave(
      ctx, self,
      write(instance.is_vrf() ? path.in_vrf : path.in_default_vrf, node->value, is_read(ctx) ? nullptr : node));
}

// Opens its frame by hand, having no node or output for enter() to check. A null table is
// accepted: the type is still looked up, and the result is YMAP_OK.
kerrno enable_candidates(yfw_map_ctx* ctx, std::int32_t count, xpath_list_type_t* candidates,
                         Function<StartEndSlots> self, Order order) {
  assert_context(ctx, self.name);
  log(ctx, self, &StartEndSlots::start, message::start);
  const InstanceType type = look_up_type(ctx);
  if (candidates != nullptr) {
    // A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge
    // length. The index is the default VRF's place in the table: 0 if it comes first, else 1.
    enable_for_type(ctx, type, {candidates, static_cast<std::size_t>(std::max(count, 0))},
                    order == Order::default_vrf_first ? 0 : 1);
  }
  return leave(ctx, self, YMAP_OK);
}

kerrno map_route(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self, const Family& family) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const Candidates candidates(ctx, family.route);
  // A failed condition ends the handler before any write, and its code becomes the result.
  if (candidates.condition_result() != YMAP_OK) return leave(ctx, self, candidates.condition_result());
  const Node* const source = is_deleted(*node) ? node : nullptr;
  return leave(ctx, self, candidates.write_enabled(output, nullptr, source, {.names_entry = 1}));
}

kerrno map_next_hop(yfw_map_ctx* ctx, const Node* node, Node* output, Function<NextHopSlots> self,
                    const Family& family) {
  if (!enter(ctx, node, output, self)) return YMAP_INVALID_ARGUMENTS;
  const Candidates candidates(ctx, family.next_hop);
  const Node* const source = !is_read(ctx) && is_deleted(*node) ? node : nullptr;
  // Candidates that the condition enabled are written even if it returned a failure. They carry no
  // value, and only a delete names the node as source.
  return leave(ctx, self, candidates.write_enabled(output, nullptr, source));
}

// This handler traces no "Start", so it opens its frame by hand.
kerrno map_outgoing_interface(yfw_map_ctx* ctx, const Node* node, Node* output, Function<FrameSlots> self,
                              const Family& family) {
  assert_context(ctx, self.name);
  if (node == nullptr || output == nullptr) return refuse_arguments(ctx, self);
  const Candidates candidates(ctx, family.outgoing_interface);
  const bool read = is_read(ctx);
  // On a read the family decides whether the interface's value is written; on an edit it is left
  // out only for a delete. Unlike the two handlers above, any edit passes its node as source, so a
  // delete gives a null value with a source.
  const bool with_value = read ? family.read_keeps_interface_value : !is_deleted(*node);
  return leave(ctx, self, candidates.write_enabled(output, with_value ? node : nullptr, read ? nullptr : node));
}

}  // namespace ipstatic::ietf
