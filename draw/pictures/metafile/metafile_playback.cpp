#include "draw/pictures/metafile/metafile_playback.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <vector>

namespace trellion::metafile {

QRectF drawingTarget(const Metafile& metafile, QSize size) {
    if (metafile.kind != MetafileKind::Enhanced || metafile.bounds.isEmpty()) {
        return QRectF(0, 0, size.width(), size.height());
    }
    // The frame in device units, by the reference device's pixels and
    // millimetres. Writers that measured the frame with the display's
    // reference taken as 96 dpi drew past that: theirs is the 96 dpi.
    const QRect& b = metafile.bounds;
    double perX = static_cast<double>(metafile.referencePixels.width()) /
                  (metafile.referenceMillimetres.width() * 100.0);
    double perY = static_cast<double>(metafile.referencePixels.height()) /
                  (metafile.referenceMillimetres.height() * 100.0);
    if (metafile.referenceMillimetres ==
            QSize(kDisplayReferenceWidthMm, kDisplayReferenceHeightMm) &&
        (b.right() > (metafile.frame.right() + 1) * perX + 1 ||
         b.bottom() > (metafile.frame.bottom() + 1) * perY + 1)) {
        perX = perY = kDisplayDpi / kHundredthsPerInch;
    }
    const double left = metafile.frame.left() * perX;
    const double top = metafile.frame.top() * perY;
    const double width = metafile.frame.width() * perX;
    const double height = metafile.frame.height() * perY;
    if (!(width > 0) || !(height > 0)) {
        return QRectF(0, 0, size.width(), size.height());
    }
    const double sx = size.width() / width;
    const double sy = size.height() / height;
    return QRectF((b.left() - left) * sx, (b.top() - top) * sy,
                  (static_cast<double>(b.right()) - b.left()) * sx,
                  (static_cast<double>(b.bottom()) - b.top()) * sy);
}

namespace {

// The drawings carry clipping as SVG clip paths, which the SVG painter
// passes over: a drawing is painted run by run instead (a run is the
// elements in a row under one clip), each run into a layer that its clip
// path, painted as a mask, cuts out. A drawing of many runs is painted
// whole, unclipped, rather than spend a layer on each.

struct SvgNode {
    QString name;  // empty for text
    QXmlStreamAttributes attributes;
    QString text;
    bool cdata = false;
    int parent = -1;
    std::vector<int> children;
};

struct SvgTree {
    std::vector<SvgNode> nodes;
    std::vector<int> drawn;  // the drawing elements, in order
    std::vector<QString> clipOf;
    std::map<QString, int> clipPaths;
};

bool isStructure(const QString& name) {
    return name == QLatin1String("svg") || name == QLatin1String("g");
}

std::optional<SvgTree> parseSvg(const QByteArray& drawing) {
    SvgTree tree;
    QXmlStreamReader reader(drawing);
    int current = -1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                SvgNode node;
                node.name = reader.name().toString();
                node.attributes = reader.attributes();
                node.parent = current;
                tree.nodes.push_back(std::move(node));
                const int index = static_cast<int>(tree.nodes.size()) - 1;
                if (current >= 0) {
                    tree.nodes[static_cast<std::size_t>(current)].children.push_back(index);
                }
                current = index;
                break;
            }
            case QXmlStreamReader::EndElement:
                current = current >= 0 ? tree.nodes[static_cast<std::size_t>(current)].parent : -1;
                break;
            case QXmlStreamReader::Characters:
                if (current >= 0 && !reader.isWhitespace()) {
                    SvgNode text;
                    text.text = reader.text().toString();
                    text.cdata = reader.isCDATA();
                    text.parent = current;
                    tree.nodes.push_back(std::move(text));
                    tree.nodes[static_cast<std::size_t>(current)].children.push_back(
                        static_cast<int>(tree.nodes.size()) - 1);
                }
                break;
            default:
                break;
        }
    }
    if (reader.hasError() || tree.nodes.empty()) {
        return std::nullopt;
    }
    // Clip paths by name; drawing elements are the children of the svg and
    // g elements that are neither themselves nor definitions.
    const auto clipReference = [](const SvgNode& node) {
        const QString value = node.attributes.value(QLatin1String("clip-path")).toString();
        if (value.startsWith(QLatin1String("url(#")) && value.endsWith(QLatin1Char(')'))) {
            return value.mid(5, value.size() - 6);
        }
        return QString();
    };
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const SvgNode& node = tree.nodes[i];
        if (node.name == QLatin1String("clipPath")) {
            tree.clipPaths[node.attributes.value(QLatin1String("id")).toString()] =
                static_cast<int>(i);
        }
        if (node.name.isEmpty() || isStructure(node.name) || node.name == QLatin1String("defs") ||
            node.parent < 0 || !isStructure(tree.nodes[static_cast<std::size_t>(node.parent)].name)) {
            continue;
        }
        QString clip;
        for (int at = static_cast<int>(i); at >= 0 && clip.isEmpty();
             at = tree.nodes[static_cast<std::size_t>(at)].parent) {
            clip = clipReference(tree.nodes[static_cast<std::size_t>(at)]);
        }
        tree.drawn.push_back(static_cast<int>(i));
        tree.clipOf.push_back(clip);
    }
    return tree;
}

// How the kept elements are painted: as they are, their fill alone in black
// (the shape a hatch fills), or without their fill (the hatch's outline).
enum class Paint { AsDrawn, FillInBlack, WithoutFill };

void writeAttributes(const SvgNode& node, QXmlStreamWriter& out, Paint paint) {
    for (const QXmlStreamAttribute& a : node.attributes) {
        const QStringView name = a.qualifiedName();
        if (name == QLatin1String("clip-path") ||
            (paint != Paint::AsDrawn && name == QLatin1String("fill")) ||
            (paint == Paint::FillInBlack &&
             (name == QLatin1String("stroke") || name == QLatin1String("style")))) {
            continue;
        }
        out.writeAttribute(a);
    }
    if (paint == Paint::FillInBlack) {
        out.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
        out.writeAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
    } else if (paint == Paint::WithoutFill) {
        out.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    }
}

// Writes the drawing with only the kept drawing elements, or, for a mask,
// with the clip path filled in their place.
void writeNode(const SvgTree& tree, int index, QXmlStreamWriter& out, const std::vector<bool>& keep,
               int maskAt, int maskPath, Paint paint) {
    const SvgNode& node = tree.nodes[static_cast<std::size_t>(index)];
    if (node.name.isEmpty()) {
        if (node.cdata) {
            out.writeCDATA(node.text);
        } else {
            out.writeCharacters(node.text);
        }
        return;
    }
    if (node.name == QLatin1String("defs") || node.name == QLatin1String("clipPath")) {
        return;
    }
    if (index == maskAt) {
        for (int child : tree.nodes[static_cast<std::size_t>(maskPath)].children) {
            const SvgNode& shape = tree.nodes[static_cast<std::size_t>(child)];
            if (shape.name.isEmpty()) {
                continue;
            }
            out.writeStartElement(shape.name);
            for (const QXmlStreamAttribute& a : shape.attributes) {
                const QStringView name = a.qualifiedName();
                if (name != QLatin1String("fill") && name != QLatin1String("stroke") &&
                    name != QLatin1String("style") && name != QLatin1String("clip-rule")) {
                    out.writeAttribute(a);
                }
            }
            out.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
            out.writeAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
            const QStringView rule = shape.attributes.value(QLatin1String("clip-rule"));
            if (!rule.isEmpty()) {
                out.writeAttribute(QStringLiteral("fill-rule"), rule.toString());
            }
            out.writeEndElement();
        }
        return;
    }
    if (!isStructure(node.name) && !keep[static_cast<std::size_t>(index)]) {
        return;
    }
    out.writeStartElement(node.name);
    writeAttributes(node, out, isStructure(node.name) ? Paint::AsDrawn : paint);
    for (int child : node.children) {
        writeNode(tree, child, out, keep, maskAt, maskPath, paint);
    }
    out.writeEndElement();
}

QByteArray partOfDrawing(const SvgTree& tree, std::size_t first, std::size_t last, int maskPath,
                         Paint paint = Paint::AsDrawn) {
    std::vector<bool> keep(tree.nodes.size(), false);
    // Inside a kept element everything is kept.
    for (std::size_t i = first; i < last && maskPath < 0; ++i) {
        std::vector<int> stack{tree.drawn[i]};
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            keep[static_cast<std::size_t>(at)] = true;
            for (int child : tree.nodes[static_cast<std::size_t>(at)].children) {
                stack.push_back(child);
            }
        }
    }
    QByteArray part;
    QXmlStreamWriter out(&part);
    out.writeStartDocument();
    writeNode(tree, 0, out, keep, maskPath >= 0 ? tree.drawn[first] : -1, maskPath, paint);
    out.writeEndDocument();
    return part;
}

}  // namespace

// False when the drawing cannot be read.
bool paintDrawing(const QByteArray& drawing, QImage& onto, const QRectF& target) {
    QSvgRenderer player(drawing);
    if (!player.isValid()) {
        return false;
    }
    QPainter painter(&onto);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(QRect(QPoint(0, 0), onto.size()));
    player.render(&painter, target);
    return true;
}

// A clear layer of the picture's size; null when there is no memory for it.
QImage clearLayer(QSize size) {
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    if (!layer.isNull()) {
        layer.fill(Qt::transparent);
    }
    return layer;
}

// Keeps of `layer` only what `mask` covers.
void cutOut(QImage& layer, const QImage& mask) {
    QPainter cut(&layer);
    cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    cut.drawImage(0, 0, mask);
}

namespace {

Qt::BrushStyle hatchPattern(int style) {
    switch (style) {
        case 0: return Qt::HorPattern;
        case 1: return Qt::VerPattern;
        case 2: return Qt::FDiagPattern;
        case 3: return Qt::BDiagPattern;
        case 4: return Qt::CrossPattern;
        default: return Qt::DiagCrossPattern;
    }
}

}  // namespace

// The hatch over the whole picture, its lines in its colour over its
// background (or over nothing when the background is transparent), kept
// where `shape` is painted.
void paintHatch(const Hatch& hatch, const QImage& shape, QImage& onto) {
    QImage layer = clearLayer(onto.size());
    if (layer.isNull()) {
        return;
    }
    {
        QPainter painter(&layer);
        if (hatch.opaque) {
            painter.fillRect(layer.rect(), hatch.background);
        }
        painter.fillRect(layer.rect(), QBrush(hatch.colour, hatchPattern(hatch.style)));
    }
    cutOut(layer, shape);
    QPainter painter(&onto);
    painter.drawImage(0, 0, layer);
}

namespace {

// The hatch a drawing element fills with, if any.
const Hatch* hatchOf(const SvgTree& tree, int element, const HatchFills& hatches) {
    if (hatches.empty()) {
        return nullptr;
    }
    const QString fill = tree.nodes[static_cast<std::size_t>(element)]
                             .attributes.value(QLatin1String("fill")).toString().toLower();
    const auto found = hatches.find(fill);
    return found != hatches.end() ? &found->second : nullptr;
}

}  // namespace

// Paints the drawing run by run under its clip paths, hatching the fills of
// hatched brushes; false when it has neither (or too many runs), for the
// caller to paint it whole.
bool paintRunsOfDrawing(const QByteArray& drawing, const HatchFills& hatches, QImage& onto,
                        const QRectF& target) {
    if (!drawing.contains("clip-path") && hatches.empty()) {
        return false;
    }
    const std::optional<SvgTree> tree = parseSvg(drawing);
    if (!tree.has_value() || tree->drawn.empty()) {
        return false;
    }
    struct Run {
        std::size_t first, last;
        const Hatch* hatch;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < tree->drawn.size(); ++i) {
        const Hatch* hatch = hatchOf(*tree, tree->drawn[i], hatches);
        if (runs.empty() || hatch != nullptr || runs.back().hatch != nullptr ||
            tree->clipOf[i] != tree->clipOf[runs.back().first]) {
            if (runs.size() == kMostClipRuns) {
                return false;
            }
            runs.push_back({i, i + 1, hatch});
        } else {
            runs.back().last = i + 1;
        }
    }
    for (const Run& run : runs) {
        const auto clip = tree->clipPaths.find(tree->clipOf[run.first]);
        const bool clipped = clip != tree->clipPaths.end();
        if (!clipped && run.hatch == nullptr) {
            paintDrawing(partOfDrawing(*tree, run.first, run.last, -1), onto, target);
            continue;
        }
        QImage mask;
        if (clipped) {
            mask = clearLayer(onto.size());
            if (mask.isNull()) {
                return true;
            }
            paintDrawing(partOfDrawing(*tree, run.first, run.last, clip->second), mask, target);
        }
        if (run.hatch != nullptr) {
            QImage shape = clearLayer(onto.size());
            if (shape.isNull()) {
                return true;
            }
            paintDrawing(partOfDrawing(*tree, run.first, run.last, -1, Paint::FillInBlack), shape,
                         target);
            if (clipped) {
                cutOut(shape, mask);
            }
            paintHatch(*run.hatch, shape, onto);
        }
        QImage layer = clearLayer(onto.size());
        if (layer.isNull()) {
            return true;
        }
        paintDrawing(partOfDrawing(*tree, run.first, run.last, -1,
                                   run.hatch != nullptr ? Paint::WithoutFill : Paint::AsDrawn),
                     layer, target);
        if (clipped) {
            cutOut(layer, mask);
        }
        QPainter painter(&onto);
        painter.drawImage(0, 0, layer);
    }
    return true;
}

}  // namespace trellion::metafile
