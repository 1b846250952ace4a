// The comms layer grows here.
namespace comms_layer { int placeholder() { return 0; } }
