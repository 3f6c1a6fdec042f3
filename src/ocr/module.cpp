// Placeholder so that the module always has one translation unit.
namespace fg_module_ocr {}
