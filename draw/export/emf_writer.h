// A paint device whose painter records an enhanced metafile: the same
// drawing code that paints a view paints into it, and its records come out
// as the metafile's bytes. It writes the classic GDI records only (filled
// polygons for areas and outlines, text records for text, stretched DIBs
// for images), so
// every reader of metafiles can play it; transparency is not kept.
//
// Coordinates are the device's pixels; the header measures the picture
// (its frame, in hundredths of a millimetre) on the reference device the
// caller names.
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QRect>
#include <QSize>
#include <memory>

namespace trellion {

// What the header says about the device the picture was measured on.
struct EmfReference {
    QSize pixels;       // the device's size in pixels
    QSize millimetres;  // and in millimetres
};

class EmfPaintEngine;

class EmfPaintDevice : public QPaintDevice {
  public:
    // `size` in pixels at `dpi`; `frame` the picture's rectangle in
    // hundredths of a millimetre.
    EmfPaintDevice(QSize size, int dpi, QRect frame, EmfReference reference);
    ~EmfPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    // The whole metafile: the header, the records drawn so far, the end.
    QByteArray metafile() const;

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    QSize size_;
    int dpi_;
    QRect frame_;
    EmfReference reference_;
    std::unique_ptr<EmfPaintEngine> engine_;
};

// The record types this writer uses.
namespace emf_record {
inline constexpr std::uint32_t Header = 1;
inline constexpr std::uint32_t PolyPolygon = 8;
inline constexpr std::uint32_t Eof = 14;
inline constexpr std::uint32_t SetBkMode = 18;
inline constexpr std::uint32_t SetPolyFillMode = 19;
inline constexpr std::uint32_t SetTextAlign = 22;
inline constexpr std::uint32_t SetTextColor = 24;
inline constexpr std::uint32_t SelectObject = 37;
inline constexpr std::uint32_t CreateBrushIndirect = 39;
inline constexpr std::uint32_t DeleteObject = 40;
inline constexpr std::uint32_t StretchDIBits = 81;
inline constexpr std::uint32_t ExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t ExtTextOutW = 84;
}  // namespace emf_record

inline constexpr std::uint32_t kEmfSignature = 0x464D4520;

}  // namespace trellion
