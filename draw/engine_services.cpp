#include "draw/engine_services.h"

#include <algorithm>

// The model's headers before Qt's, whose keyword macros (such as slots) they
// must not meet.
#include "compute/expression_kind.h"
#include "mathtext/captions/text_kind.h"
#include "mathtext/labels/label_services.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_descriptions.h"
#include "mathtext/references/live_references.h"
#include "model/constraints/construction_data_streams.h"
#include "model/kinds/geometric_kinds.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transformed_image.h"

#include "draw/port/color_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/model_sketch_services.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/shapes/box_kinds/table_drawing_slots.h"
#include "draw/shapes/box_kinds/text_object_drawing.h"
#include "draw/regions/text_shape_records.h"
#include "draw/shapes/primitives/translucent_frames.h"

namespace trellion {

void installEngineServices() {
    installGeometricKinds();
    installTransformations();
    installConstructionDataStreams();
    startDrawing();
    installModelSketchServices();
    installLabelServices();
    installTextKind();
    installTextShapeRecords();
    mathTextState().inPlaceEditServices.drawEditFrame = [](Rect16 rect, DrawPort* port) {
        drawTextEditFrame(rect, port, false);
    };
    installLiveReferences();
    installTextDescriptionSource();
    ModelServices& services = modelServices();
    services.intersectionMatches = intersectionMatches;
    services.sameTransformationData = sameImageExtra;
    services.fixedRotationAngle = fixedRotationRadians;
    // Random interior colours come from the colour list the preferences keep.
    services.colourListCount = [] {
        const ColorList* list = customColorList();
        return list != nullptr ? std::max(list->count, 0) : 0;
    };
    services.colourListEntry = [](int index) -> std::uint32_t {
        const ColorList* list = customColorList();
        if (list == nullptr || index < 0 || index >= list->count) return 0;
        return colorListColors(list)[index];
    };
    installComputedObjects();
    // After the computed kinds, which take the text kind's slots as theirs.
    installTextBearingDrawing();
    installTableDrawing();
    // No accelerated renderer of picture meshes yet: both back ends fill
    // the cells on the port.
    installMeshBackBuffer(kPictureBackEndDirect3D, nullptr);
    installMeshBackBuffer(kPictureBackEndOpenGL, nullptr);
}

}  // namespace trellion
