#pragma once

// The editor pictures' resource tables, generated into icons_rc_data.cpp by
// icons/draw_icons.cxx. Qt reads them in place while they are registered.
namespace icons_rc {

// Tree records: root, newPrefix, then the four pictures by name hash.
constexpr int kTreeRecords = 6;

extern const unsigned char qt_resource_data[];
extern const unsigned char qt_resource_name[];
extern const unsigned char qt_resource_struct_v1[kTreeRecords * 14];
extern const unsigned char qt_resource_struct_v2[kTreeRecords * 22];

} // namespace icons_rc
