// The built-in menus as a packed menu description (little-endian): the
// header, the root record whose submenus are the menu bar's menus, and the
// check value. Items name command rows by their item codes.
#include "resources/default_menus.h"

#include <array>

namespace trellion::resources {

namespace {

constexpr std::array<std::uint8_t, 654> kDefaultMenus = {
    0x00, 0x00,                              // version
    0x0D, 0x00,                              // menu records
    0xB1, 0x00,                              // item codes
    0x86, 0x02,                              // menu record, 646 bytes
    0x08, 0x00, 0x00, 0x00, 0x00, 0x00,      // 8 items
    0x3F, 0x00,                              // "?"
    0x00, 0x00,                              // title
    0x01, 0x00,                              // submenu
    0x34, 0x00,                              //     menu record, 52 bytes
    0x11, 0x00, 0x00, 0x00, 0x00, 0x00,      //     17 items
    0x46, 0x69, 0x6C, 0x65, 0x00, 0x00,      //     "File"
    0x01, 0x00, 0x00, 0x00,                  //     title
    0x16, 0x80,                              //     row 24
    0x10, 0x80,                              //     row 16
    0x00, 0x00,                              //     separator
    0x8B, 0x80,                              //     row 17
    0x91, 0x80,                              //     row 18
    0x00, 0x00,                              //     separator
    0x11, 0x80,                              //     row 19
    0x12, 0x80,                              //     row 20
    0x59, 0x80,                              //     row 101
    0x00, 0x00,                              //     separator
    0x5E, 0x80,                              //     row 107
    0x00, 0x00,                              //     separator
    0x5F, 0x80,                              //     row 108
    0x60, 0x80,                              //     row 109
    0x61, 0x80,                              //     row 110
    0x00, 0x00,                              //     separator
    0x0F, 0x80,                              //     row 15
    0x01, 0x00,                              // submenu
    0x6A, 0x00,                              //     menu record, 106 bytes
    0x16, 0x00, 0x00, 0x00, 0x00, 0x00,      //     22 items
    0x45, 0x64, 0x69, 0x74, 0x00, 0x00,      //     "Edit"
    0x02, 0x00, 0x00, 0x00,                  //     title
    0x17, 0x80,                              //     row 25
    0x18, 0x80,                              //     row 26
    0x00, 0x00,                              //     separator
    0x62, 0x80,                              //     row 111
    0x63, 0x80,                              //     row 112
    0x64, 0x80,                              //     row 113
    0x65, 0x80,                              //     row 114
    0x00, 0x00,                              //     separator
    0x01, 0x00,                              //     submenu
    0x2C, 0x00,                              //         menu record, 44 bytes
    0x08, 0x00, 0x00, 0x00, 0x00, 0x00,      //         8 items
    0x41, 0x63, 0x74, 0x69, 0x6F, 0x6E, 0x20, 0x42, 0x75, 0x74, 0x74, 0x6F, 0x6E, 0x73, 0x00, 0x00, //         "Action Buttons"
    0x03, 0x00, 0x00, 0x00,                  //         title
    0x31, 0x80,                              //         row 51
    0x32, 0x80,                              //         row 52
    0x33, 0x80,                              //         row 53
    0x5A, 0x80,                              //         row 102
    0x76, 0x80,                              //         row 56
    0x00, 0x00,                              //         separator
    0x34, 0x80,                              //         row 54
    0x35, 0x80,                              //         row 55
    0x00, 0x00,                              //     separator
    0x2E, 0x80,                              //     row 48
    0x2F, 0x80,                              //     row 49
    0x30, 0x80,                              //     row 50
    0x00, 0x00,                              //     separator
    0x8A, 0x80,                              //     row 139
    0x00, 0x00,                              //     separator
    0x19, 0x80,                              //     row 27
    0x6B, 0x80,                              //     row 119
    0x00, 0x00,                              //     separator
    0x4B, 0x80,                              //     row 81
    0x00, 0x00,                              //     separator
    0x4A, 0x80,                              //     row 80
    0x01, 0x00,                              // submenu
    0xA4, 0x00,                              //     menu record, 164 bytes
    0x16, 0x00, 0x00, 0x00, 0x00, 0x00,      //     22 items
    0x44, 0x69, 0x73, 0x70, 0x6C, 0x61, 0x79, 0x00, //     "Display"
    0x04, 0x00, 0x00, 0x00,                  //     title
    0x01, 0x00,                              //     submenu
    0x20, 0x00,                              //         menu record, 32 bytes
    0x04, 0x00, 0x00, 0x00, 0x00, 0x00,      //         4 items
    0x50, 0x6F, 0x69, 0x6E, 0x74, 0x20, 0x53, 0x74, 0x79, 0x6C, 0x65, 0x00, //         "Point Style"
    0x12, 0x00, 0x00, 0x00,                  //         title
    0x83, 0x80,                              //         row 94
    0x84, 0x80,                              //         row 95
    0x85, 0x80,                              //         row 96
    0x86, 0x80,                              //         row 97
    0x01, 0x00,                              //     submenu
    0x28, 0x00,                              //         menu record, 40 bytes
    0x08, 0x00, 0x00, 0x00, 0x00, 0x00,      //         8 items
    0x4C, 0x69, 0x6E, 0x65, 0x20, 0x53, 0x74, 0x79, 0x6C, 0x65, 0x00, 0x00, //         "Line Style"
    0x0E, 0x00, 0x00, 0x00,                  //         title
    0x82, 0x80,                              //         row 90
    0x52, 0x80,                              //         row 91
    0x53, 0x80,                              //         row 92
    0x81, 0x80,                              //         row 93
    0x00, 0x00,                              //         separator
    0x7F, 0x80,                              //         row 89
    0x51, 0x80,                              //         row 88
    0x80, 0x80,                              //         row 87
    0x01, 0x00,                              //     submenu
    0x1C, 0x00,                              //         menu record, 28 bytes
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00,      //         3 items
    0x43, 0x6F, 0x6C, 0x6F, 0x72, 0x00,      //         "Color"
    0x14, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, //         title, colour menu
    0x00, 0x00,                              //         separator
    0x5B, 0x80,                              //         row 103
    0x6A, 0x80,                              //         row 104
    0x57, 0x80,                              //     row 98
    0x00, 0x00,                              //     separator
    0x14, 0x80,                              //     row 22
    0x15, 0x80,                              //     row 23
    0x00, 0x00,                              //     separator
    0x43, 0x80,                              //     row 73
    0x73, 0x80,                              //     row 123
    0x00, 0x00,                              //     separator
    0x1B, 0x80,                              //     row 29
    0x41, 0x80,                              //     row 71
    0x00, 0x00,                              //     separator
    0x1A, 0x80,                              //     row 28
    0x1C, 0x80,                              //     row 30
    0x1D, 0x80,                              //     row 31
    0x42, 0x80,                              //     row 72
    0x00, 0x00,                              //     separator
    0x6C, 0x80,                              //     row 99
    0x5C, 0x80,                              //     row 105
    0x4C, 0x80,                              //     row 82
    0x01, 0x00,                              // submenu
    0x3C, 0x00,                              //     menu record, 60 bytes
    0x13, 0x00, 0x00, 0x00, 0x00, 0x00,      //     19 items
    0x43, 0x6F, 0x6E, 0x73, 0x74, 0x72, 0x75, 0x63, 0x74, 0x00, //     "Construct"
    0x05, 0x00, 0x00, 0x00,                  //     title
    0x00, 0x80,                              //     row 0
    0x01, 0x80,                              //     row 1
    0x02, 0x80,                              //     row 2
    0x00, 0x00,                              //     separator
    0x03, 0x80,                              //     row 3
    0x40, 0x80,                              //     row 70
    0x3F, 0x80,                              //     row 69
    0x04, 0x80,                              //     row 4
    0x05, 0x80,                              //     row 5
    0x06, 0x80,                              //     row 6
    0x00, 0x00,                              //     separator
    0x07, 0x80,                              //     row 7
    0x08, 0x80,                              //     row 8
    0x66, 0x80,                              //     row 115
    0x67, 0x80,                              //     row 116
    0x00, 0x00,                              //     separator
    0x09, 0x80,                              //     row 9
    0x00, 0x00,                              //     separator
    0x13, 0x80,                              //     row 21
    0x01, 0x00,                              // submenu
    0x38, 0x00,                              //     menu record, 56 bytes
    0x11, 0x00, 0x00, 0x00, 0x00, 0x00,      //     17 items
    0x54, 0x72, 0x61, 0x6E, 0x73, 0x66, 0x6F, 0x72, 0x6D, 0x00, //     "Transform"
    0x06, 0x00, 0x00, 0x00,                  //     title
    0x44, 0x80,                              //     row 74
    0x45, 0x80,                              //     row 75
    0x46, 0x80,                              //     row 76
    0x47, 0x80,                              //     row 77
    0x49, 0x80,                              //     row 79
    0x48, 0x80,                              //     row 78
    0x00, 0x00,                              //     separator
    0x0A, 0x80,                              //     row 10
    0x0B, 0x80,                              //     row 11
    0x0C, 0x80,                              //     row 12
    0x0D, 0x80,                              //     row 13
    0x00, 0x00,                              //     separator
    0x69, 0x80,                              //     row 118
    0x00, 0x00,                              //     separator
    0x87, 0x80,                              //     row 136
    0x88, 0x80,                              //     row 137
    0x89, 0x80,                              //     row 138
    0x01, 0x00,                              // submenu
    0x38, 0x00,                              //     menu record, 56 bytes
    0x12, 0x00, 0x00, 0x00, 0x00, 0x00,      //     18 items
    0x4D, 0x65, 0x61, 0x73, 0x75, 0x72, 0x65, 0x00, //     "Measure"
    0x07, 0x00, 0x00, 0x00,                  //     title
    0x20, 0x80,                              //     row 34
    0x21, 0x80,                              //     row 35
    0x22, 0x80,                              //     row 36
    0x23, 0x80,                              //     row 37
    0x24, 0x80,                              //     row 38
    0x25, 0x80,                              //     row 39
    0x26, 0x80,                              //     row 40
    0x27, 0x80,                              //     row 41
    0x29, 0x80,                              //     row 43
    0x2A, 0x80,                              //     row 44
    0x75, 0x80,                              //     row 127
    0x00, 0x00,                              //     separator
    0x2C, 0x80,                              //     row 46
    0x4D, 0x80,                              //     row 83
    0x4E, 0x80,                              //     row 84
    0x6D, 0x80,                              //     row 120
    0x6E, 0x80,                              //     row 121
    0x2D, 0x80,                              //     row 47
    0x01, 0x00,                              // submenu
    0x2C, 0x00,                              //     menu record, 44 bytes
    0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,      //     12 items
    0x4E, 0x75, 0x6D, 0x62, 0x65, 0x72, 0x00, 0x00, //     "Number"
    0x08, 0x00, 0x00, 0x00,                  //     title
    0x6F, 0x80,                              //     row 122
    0x00, 0x00,                              //     separator
    0x2B, 0x80,                              //     row 45
    0x00, 0x00,                              //     separator
    0x70, 0x80,                              //     row 124
    0x71, 0x80,                              //     row 125
    0x72, 0x80,                              //     row 126
    0x00, 0x00,                              //     separator
    0x5D, 0x80,                              //     row 106
    0x00, 0x00,                              //     separator
    0x68, 0x80,                              //     row 117
    0x8C, 0x80,                              //     row 146
    0x01, 0x00,                              // submenu
    0x50, 0x00,                              //     menu record, 80 bytes
    0x0E, 0x00, 0x00, 0x00, 0x00, 0x00,      //     14 items
    0x47, 0x72, 0x61, 0x70, 0x68, 0x00,      //     "Graph"
    0x09, 0x00, 0x00, 0x00,                  //     title
    0x36, 0x80,                              //     row 57
    0x37, 0x80,                              //     row 58
    0x01, 0x00,                              //     submenu
    0x22, 0x00,                              //         menu record, 34 bytes
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00,      //         5 items
    0x47, 0x72, 0x61, 0x70, 0x68, 0x20, 0x46, 0x6F, 0x72, 0x6D, 0x00, 0x00, //         "Graph Form"
    0x0A, 0x00, 0x00, 0x00,                  //         title
    0x3C, 0x80,                              //         row 65
    0x3D, 0x80,                              //         row 66
    0x3E, 0x80,                              //         row 67
    0x00, 0x00,                              //         separator
    0x74, 0x80,                              //         row 68
    0x00, 0x00,                              //     separator
    0x38, 0x80,                              //     row 59
    0x90, 0x80,                              //     row 148
    0x39, 0x80,                              //     row 60
    0x00, 0x00,                              //     separator
    0x8D, 0x80,                              //     row 63
    0x3A, 0x80,                              //     row 61
    0x8E, 0x80,                              //     row 62
    0x00, 0x00,                              //     separator
    0x3B, 0x80,                              //     row 64
    0x8F, 0x80,                              //     row 147
    0xBE, 0x00,                              // check value
};

}  // namespace

std::span<const std::uint8_t> defaultMenuDescription() {
    return kDefaultMenus;
}

}  // namespace trellion::resources
