#pragma once
// UiImage: a sprite (or a plain colour when it has none) in a UI rectangle.
//   Simple  the sprite stretched over the rectangle (or fitted inside it,
//           keeping its shape, with preserveAspect)
//   Sliced  nine-slice by the sprite's border (pixels = canvas units);
//           borders shrink when the rectangle is smaller than both together
//   Filled  part of the rectangle by fillAmount (0..1): Horizontal from the
//           left (fillOrigin 0) or right (1); Vertical from the bottom (0) or
//           top (1); Radial90 about a corner (0 bottom-left, 1 top-left,
//           2 top-right, 3 bottom-right), Radial180 about an edge's middle
//           (0 bottom, 1 left, 2 top, 3 right), Radial360 about the centre
//           starting at an edge (0 bottom, 1 right, 2 top, 3 left), clockwise
//           unless fillClockwise is false
// In a layout its preferred size is the sprite's pixel size (0 without one).
// Named UiImage because eng::Image is the pixel buffer it draws. In prefab
// JSON the image type is the field "imageType" ("type" names the component).

#include <memory>
#include <optional>

#include "platform/storage/Image.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"

namespace eng {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class UiImage : public Graphic, public ILayoutElement {
    ENG_COMPONENT(UiImage)

  public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void OnPopulateMesh(VertexHelper& vh) override;
    std::shared_ptr<Image> mainTexture() const override { return sprite ? sprite->image : nullptr; }
    bool MeshInputsChanged() override;

    // Sizes the RectTransform to the sprite's pixel size.
    void SetNativeSize();

    LayoutSizes GetLayoutSizes(int axis) override;
    void AddLayoutInputs(LayoutInputs& inputs) const override;

  private:
    struct Seen {
        Color color;
        const Sprite* sprite;
        const Image* image;
        Vec4 uv, border;
        int width, height;
        ImageType type;
        FillMethod fillMethod;
        int fillOrigin;
        float fillAmount;
        bool fillClockwise, preserveAspect;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> seen_;
};

}  // namespace eng
