#pragma once
// A counted step's tool as the level sees it. When a step made of many small items (dirt
// patches, flat tyres) is finished, the level tells that step's tool to stay where the finger
// lets it go; what the tool is (a drag tool) is the tools' business. The drag tools implement
// it, so a scene names them here as it names any component ("Tools/Pump#BasicDrag").
namespace carspa {

class CountedStepTool {
  public:
    /// The step's last item is cleared: releasing no longer glides the tool back.
    virtual void KeepWhereReleased() = 0;

  protected:
    ~CountedStepTool() = default;
};

}  // namespace carspa
