#pragma once
// Field positions of the object layer's records: classes, objects, member values, references.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv::class_record {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kParent = 4;
inline constexpr std::size_t kAttributeAddress = 5;
inline constexpr std::size_t kMethodAddress = 6;
inline constexpr std::size_t kFieldCount = 6;
}  // namespace qv::class_record

namespace qv::object_record {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kClassName = 4;
inline constexpr std::size_t kClassId = 5;
inline constexpr std::size_t kMembers = 6;
inline constexpr std::size_t kFieldCount = 6;
}  // namespace qv::object_record

namespace qv::member_value {
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kType = 2;
inline constexpr std::size_t kWidth = 3;
inline constexpr std::size_t kValue = 4;
inline constexpr std::int64_t kFixedWidth = 50;
}  // namespace qv::member_value

namespace qv::object_ref {
inline constexpr std::size_t kTag = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kSize = 2;
inline constexpr std::string_view kTagText = "OBJECT";
// The name through which a path reaches a referenced object: this prefix and the id.
inline constexpr std::string_view kNamePrefix = "OBJ_";
}  // namespace qv::object_ref
