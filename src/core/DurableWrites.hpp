#pragma once
// Where the data directory only keeps a write once told to (in a browser it is a copy in
// memory that IndexedDB stores on request), the platform installs a hook here; every finished
// save, preference write and kept-aside copy calls Finished(). Natively there is no hook: fsync
// has already made those writes durable.
namespace carspa {

class DurableWrites {
  public:
    using Hook = void (*)();
    /// Null removes the hook.
    static void SetHook(Hook hook);
    /// Called after the file operation completed; cheap, and safe to call from any thread.
    static void Finished();
};

}  // namespace carspa
