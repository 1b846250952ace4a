// The data layer grows here.
namespace data_layer { int placeholder() { return 0; } }
