// cls_Parametro: the print parameters, the single row of Tbl_Parametro, read
// and saved on the object's own connection; and what it shares with
// cls_ParametroA (the twelve values, their columns, defaults and checks).
#pragma once

#include <array>

#include "interfaces/_cls_Parametro.h"
#include "records/record_util.h"

// What the two print-parameter classes share: the twelve values in member
// order, their columns, their defaults and the check made before a save.
namespace oq::parametros {

inline constexpr size_t kCount = 12;
// Columns of Tbl_Parametro, in member order.
extern const std::array<const char*, kCount> kColumns;
// The values of an empty table: every one "0" but the error level and the
// number of copies, "1".
extern const std::array<const char*, kCount> kDefaults;

// Raises the validation error (number vbObjectError + 513) of the first rule
// that fails: copies at least 1, columns at most 32, error level 1 to 8. The
// three values are converted to 16-bit integers first, so a value that is no
// number raises the conversion's error (13 or 6) before any rule is tested.
void Validate(const std::string& guiaNVias, const std::string& cod2DNColunas, const std::string& cod2DErroLevel);

inline constexpr const char* kCopiesText = "O nº de Guias não pode ser inferior a 1.";
inline constexpr const char* kColumnsText = "Nº de colunas não pode ser superior a 32.";
inline constexpr const char* kErrorLevelText = "Error level deve estar entre 1 e 8.";

}  // namespace oq::parametros

// The twelve values as fields, in member order, with their accessors.
#define OQ_PARAMETRO_PROPS                                                                          \
    OQ_PROP(std::string, VCod2DFonteSize)                                                          \
    OQ_PROP(std::string, vCod2DRatio)                                                              \
    OQ_PROP(std::string, vCod2DNColunas)                                                           \
    OQ_PROP(std::string, vCod2DNLinhas)                                                            \
    OQ_PROP(std::string, vCod2DErroLevel)                                                          \
    OQ_PROP(std::string, vCod2DPDFMode)                                                            \
    OQ_PROP(std::string, vCod2DTruncated)                                                          \
    OQ_PROP(std::string, vCod2DApplyTilde)                                                         \
    OQ_PROP(std::string, vGuiaNVias)                                                               \
    OQ_PROP(std::string, vGuiaMargensTopo)                                                         \
    OQ_PROP(std::string, vGuiaMargensEsquerda)                                                     \
    OQ_PROP(std::string, vCodTerceiro)                                                             \
    std::array<std::string*, oq::parametros::kCount> Values() {                                    \
        return {&VCod2DFonteSize, &vCod2DRatio,      &vCod2DNColunas,   &vCod2DNLinhas,            \
                &vCod2DErroLevel, &vCod2DPDFMode,    &vCod2DTruncated,  &vCod2DApplyTilde,         \
                &vGuiaNVias,      &vGuiaMargensTopo, &vGuiaMargensEsquerda, &vCodTerceiro};        \
    }

#define OQ_DISP_PARAMETRO_PROPS(I)                                                                  \
    OQ_DISP_PROP(I, VCod2DFonteSize)                                                               \
    OQ_DISP_PROP(I, vCod2DRatio)                                                                   \
    OQ_DISP_PROP(I, vCod2DNColunas)                                                                \
    OQ_DISP_PROP(I, vCod2DNLinhas)                                                                 \
    OQ_DISP_PROP(I, vCod2DErroLevel)                                                               \
    OQ_DISP_PROP(I, vCod2DPDFMode)                                                                 \
    OQ_DISP_PROP(I, vCod2DTruncated)                                                               \
    OQ_DISP_PROP(I, vCod2DApplyTilde)                                                              \
    OQ_DISP_PROP(I, vGuiaNVias)                                                                    \
    OQ_DISP_PROP(I, vGuiaMargensTopo)                                                              \
    OQ_DISP_PROP(I, vGuiaMargensEsquerda)                                                          \
    OQ_DISP_PROP(I, vCodTerceiro)

class cls_Parametro final : public _cls_Parametro {
public:
    static constexpr const char* CLSID = "{085C7C85-8F5A-585A-AE3D-03DDF517991A}";
    cls_Parametro();
    ~cls_Parametro() override;
    std::string_view ClassName() const override { return "cls_Parametro"; }

    OQ_PARAMETRO_PROPS
    OQ_PROP_REF(com::Ref<ado::Connection>, myConn)

    com::Variant SelectAll(com::Ref<ado::Recordset>& rs) override;
    void DoSave() override;

protected:
    const com::DispatchTable* Table() const override;

private:
    void DoInsert();
    void DoUpdate();
    std::vector<com::Variant> ValueList();
};
