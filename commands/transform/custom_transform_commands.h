// The commands of custom transformations: Define Custom Transform (handler
// 73), Edit Custom Transforms (handler 74), applying item n of the Transform
// menu, and the menu items themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trellion {

// The working copy the Edit Custom Transforms dialog edits: ids (1 to n, one
// per transformation, in order) and names; the callbacks highlight the selected
// transformation's objects and accept a new name.
struct CustomTransformEdit {
    std::vector<std::int32_t> ids;
    std::vector<std::u16string> names;
    std::function<void(std::int32_t id)> selected;
    std::function<int(std::int32_t id, std::u16string& name)> rename;
};

// The dialogs as the engine sees them; the dialog layer installs them. With
// none installed the two commands stay disabled.
class CustomTransformDialogs {
  public:
    virtual ~CustomTransformDialogs() = default;
    // The Define Custom Transform naming dialog over a proposed name; false
    // when cancelled.
    virtual bool askTransformName(std::u16string& name) = 0;
    // Edit Custom Transforms on the working copy; true for OK.
    virtual bool editCustomTransforms(CustomTransformEdit& edit) = 0;
};
void setCustomTransformDialogs(CustomTransformDialogs* dialogs);
CustomTransformDialogs* customTransformDialogs();

// Handler 73: argument 0 a transformation, 1 a colour transformation of the
// selected colour-by-value object, 2 a colour transformation of two objects.
std::int32_t defineCustomTransformCommand(std::int32_t argument);
// Handler 74.
std::int32_t editCustomTransformsCommand(std::int32_t argument);
// Item n (id 3201 + n) of the Transform menu. When each step from the
// pre-image to the image is a transformation of the step before, the steps
// are copied onto each transformable selected object; otherwise each gets a
// custom-transformed image.
void applyCustomTransform(int index);

// The items after the Transform menu's place for them: a separator when the
// menu has items before it, then one per transformation; all enabled or not.
void rebuildCustomTransformItems(int count);
void enableCustomTransformItems(bool enabled);
// Takes the items out before the menus they stand in go.
void clearCustomTransformItems();

}  // namespace trellion
