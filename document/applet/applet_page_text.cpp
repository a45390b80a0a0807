// The fixed parts of the applet page around the construction: title, head,
// the script that warns when the applet archive is missing, and the tail.
#include <cstdint>

#include "document/applet/applet_page.h"
#include "document/product_version.h"
#include "draw/view_services.h"
#include "model/geometry/display_units.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Counted in UTF-8 bytes, not characters.
constexpr std::size_t kTitleByteLimit = 320;

// Where the credit and the fallback text link to.
constexpr std::string_view kTrellionSite = "https://trellion.org/";
constexpr std::string_view kTrelletSite = "https://trellion.org/trellet/";
constexpr std::string_view kJavaDownload = "https://www.java.com/download/";

// The longest prefix of at most `limit` bytes that ends between characters.
std::string cutAtCharacter(std::string text, std::size_t limit) {
    // A longer text is certain to have a byte at index limit, so the loop below can look at the
    // first byte dropped. If a three-byte character fills bytes 319 to 321 and the limit is 320,
    // byte 320 is a continuation byte, end steps back to 319 and the whole character goes.
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// Only the last dot counts: "plan.v2.html" gives "plan.v2", and a name without a dot stays whole.
std::u16string_view withoutExtension(std::u16string_view name) {
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? name : name.substr(0, dot);
}

// A sketch without a name is passed on as an empty view, which makes appletPageTitle fall back to
// the document's title.
std::string titleOf(const Sketch& sketch, std::u16string_view documentTitle) {
    const std::u16string_view name = sketch.name != nullptr ? std::u16string_view(sketch.name) : std::u16string_view();
    return appletPageTitle(name, documentTitle);
}

// Unit 0 and units outside the table give a factor of 1, so the index below stays within the
// array.
double lengthUnitFactor(std::int32_t unit) {
    const auto& factors = displayUnits().pixelsPerUnit;
    if (unit <= 0 || unit >= static_cast<std::int32_t>(factors.size())) return 1.0;
    return factors[static_cast<std::size_t>(unit)];
}

// White when no view services are installed. The lowest byte is red, then green, then blue, as the
// head takes it apart.
std::uint32_t backgroundOf(Sketch* sketch) {
    SketchServices* services = sketchServices();
    return services != nullptr ? services->backgroundColor(sketch) : 0xFFFFFF;
}

// Stops at the first text that fails and returns its code, so nothing is written after an error.
// The views must stay valid until the call returns.
VqdErrTag writeAll(AppletPageWriter& writer, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        if (const VqdErrTag code = writeAppletText(writer, text); code != 0) return code;
    }
    return 0;
}

// The value is written without quotes, which works because only whole numbers come through here.
VqdErrTag writeParam(AppletPageWriter& writer, std::string_view name, std::int64_t value) {
    VqdErrTag code = writeAll(writer, {"<PARAM NAME=", name, " VALUE="});
    if (code == 0) code = writeAppletInt(writer, value);
    return code != 0 ? code : writeAppletText(writer, ">\r\n");
}

// The call stands above the function, which JavaScript allows for function declarations. The
// request is synchronous because document.write must run while the page is still loading, and the
// time in the query keeps a cached answer from being used. Status 0 counts as found, like 200. The
// archive name also stands in the APPLET tag and in kAppletArchiveName, so all of them must change
// together.
constexpr std::string_view kScript =
    "\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--\r\n"
    "/* This script only warns the reader when the Trellet applet archive (xqt5.jar)\r\n"
    "   cannot be found in the folder of this page. It may warn wrongly when the\r\n"
    "   APPLET parameters have been edited or when a browser answers differently;\r\n"
    "   the whole script can be deleted without harm to the applet. */\r\n"
    "if (IsFileMissing(\"./xqt5.jar\")) {\r\n"
    "  document.write(\"<p>This Trellet may be unusable because the applet file (xqt5.jar) appears to be "
    "missing from its proper location.\" +\r\n"
    "    \" (It should be located in the same directory as this web page on the web server.)</p>\");\r\n"
    "}\r\n"
    "function IsFileMissing(fileName) {\r\n"
    "  var agent = navigator.userAgent;\r\n"
    "  if (location.protocol == \"file:\" && (agent.indexOf(\"Opera\") >= 0 || agent.indexOf(\"Chrome\") >= 0))\r\n"
    "    return false;\r\n"
    "  var request = null;\r\n"
    "  if (window.ActiveXObject) {\r\n"
    "    try { request = new ActiveXObject(\"MSXML2.XMLHTTP.6.0\"); }\r\n"
    "    catch (e) {\r\n"
    "      try { request = new ActiveXObject(\"MSXML2.XMLHTTP.3.0\"); }\r\n"
    "      catch (e2) { return false; }\r\n"
    "    }\r\n"
    "  } else if (window.XMLHttpRequest) {\r\n"
    "    request = new XMLHttpRequest();\r\n"
    "  } else {\r\n"
    "    return false;\r\n"
    "  }\r\n"
    "  try {\r\n"
    "    var joiner = fileName.indexOf(\"?\") >= 0 ? \"&\" : \"?\";\r\n"
    "    request.open(\"HEAD\", fileName + joiner + new Date().getTime(), false);\r\n"
    "    request.send(null);\r\n"
    "    return request.status != 200 && request.status != 0;\r\n"
    "  } catch (e3) {\r\n"
    "    return true;\r\n"
    "  }\r\n"
    "}\r\n"
    "//-->\r\n</SCRIPT>\r\n";

}  // namespace

// The byte limit applies to the page name alone, and before the marks are dropped, so a cut title
// can come out shorter than 320 bytes.
std::string appletPageTitle(std::u16string_view pageName, std::u16string_view documentTitle) {
    const std::string source = !pageName.empty() ? cutAtCharacter(appletUtf8(pageName), kTitleByteLimit)
                                                 : appletUtf8(withoutExtension(documentTitle));
    std::string title;
    for (char c : source) {
        // These marks would otherwise be read as HTML where the title is put into the page
        // unescaped, in the head and again in the tail.
        if (c != '&' && c != '<' && c != '>' && c != '"') title += c;
    }
    return title;
}

VqdErrTag writeAppletScript(AppletPageWriter& writer) {
    return writeAppletText(writer, kScript);
}

// Needs a current sketch, which exportHtmlPage sets beforehand. It leaves the BODY, H4 and APPLET
// elements open; the construction parameter goes inside APPLET, and writeAppletPageTail closes all
// three. Each step runs only while code is 0, so the first error is the one returned.
VqdErrTag writeAppletPageHead(AppletPageWriter& writer) {
    Sketch* sketch = currentSketch();
    const std::string title = titleOf(*sketch, writer.documentTitle);
    VqdErrTag code = writeAll(
        writer, {"<!--This file created by Trellion ", kProductVersion, "-->\r\n",
                 "<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/>\r\n<TITLE>",
                 title, "</TITLE></HEAD><BODY>\r\n",
                 "<P><HR SIZE=\"4\">This interactive sketch is a <A HREF=\"", kTrelletSite,
                 "\">Trellet</A>, made with <A HREF=\"", kTrellionSite,
                 "\">Trellion</A>; drag its objects to explore it.<HR SIZE=\"4\"></P>\r\n", "<H4 ALIGN=CENTER>"});
    if (code == 0) code = writeAppletScript(writer);
    if (code == 0)
        code = writeAppletText(writer, "<APPLET CODE=\"VQD.class\"  ARCHIVE=\"xqt5.jar\" CODEBASE=\".\" WIDTH=");
    // The applet is as large as the sketch window, and writePosition measures from that window's
    // top-left corner, so the two must keep to the same rectangle.
    if (code == 0) code = writeAppletInt(writer, sketch->window.right - sketch->window.left);
    if (code == 0) code = writeAppletText(writer, " HEIGHT=");
    if (code == 0) code = writeAppletInt(writer, sketch->window.bottom - sketch->window.top);
    if (code == 0) code = writeAppletText(writer, " ALIGN=CENTER>");
    if (code == 0) code = writeParam(writer, "MinGrammarVersion", 2);
    // Plain degrees send both parameters and signed degrees only the first; any other angle unit
    // sends neither.
    if (code == 0 && sketch->prefs.angleUnit == kDegrees)
        code = writeAppletText(writer, "<PARAM NAME=MeasureInDegrees VALUE=1><PARAM NAME=DirectedAngles VALUE=0>\r\n");
    if (code == 0 && sketch->prefs.angleUnit == kSignedDegrees)
        code = writeAppletText(writer, "<PARAM NAME=MeasureInDegrees VALUE=1>\r\n");
    if (code == 0) code = writeAppletText(writer, "<PARAM NAME=PixelsPerLengthUnit VALUE=");
    if (code == 0) code = writeAppletReal(writer, lengthUnitFactor(sketch->prefs.lengthUnit));
    if (code == 0) code = writeAppletText(writer, ">\r\n");
    // A background of 0x336699 gives BackRed 153, BackGreen 102 and BackBlue 51.
    const std::uint32_t background = backgroundOf(sketch);
    if (code == 0) code = writeParam(writer, "BackRed", background & 0xFF);
    if (code == 0) code = writeParam(writer, "BackGreen", (background >> 8) & 0xFF);
    if (code == 0) code = writeParam(writer, "BackBlue", (background >> 16) & 0xFF);
    return code;
}

// Builds the title again from the current sketch, so the sketch must be the same one the head was
// written for. The Java notice sits inside APPLET, where browsers show it only when they cannot
// run the applet.
VqdErrTag writeAppletPageTail(AppletPageWriter& writer) {
    const std::string title = titleOf(*currentSketch(), writer.documentTitle);
    return writeAll(writer, {"Your browser shows this Trellet only with Java (version 1.4 or later) installed: "
                             "<A HREF=\"",
                             kJavaDownload, "\">get Java here</A>.</APPLET>\r\n", "<P ALIGN=CENTER>", title,
                             "</P></H4>\r\n", "</BODY>\r\n</HTML>\r\n"});
}

}  // namespace trellion
