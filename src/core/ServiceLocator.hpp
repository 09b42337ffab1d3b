#pragma once
// One process-wide service behind its interface: the one installed (a simulated SDK for the
// run, a recording one in a test), else the service's built-in fallback. A phone build installs
// its bindings the same way.
//
//   using Haptics = ServiceLocator<IHaptics>;   // beside the interface
//   Haptics::Get().Vibrate();
//
// The fallback is defined once per service, in that service's .cpp, by specialising
// `BuiltIn`; declare the specialisation beside the alias so every caller sees it.
namespace carspa {

template <class Interface>
class ServiceLocator {
  public:
    /// The installed service, else the built-in one. Main thread only.
    static Interface& Get() { return installed_ ? *installed_ : BuiltIn(); }
    /// Not owned; must stay alive until it is replaced. Null restores the built-in one.
    static void Install(Interface* service) { installed_ = service; }

    /// The fallback: lives for the whole process.
    static Interface& BuiltIn();

  private:
    static inline Interface* installed_ = nullptr;
};

}  // namespace carspa
