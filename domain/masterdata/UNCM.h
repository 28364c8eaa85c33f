#pragma once
// The NCM of products and document items: the eight-digit goods code with
// its exception number (table TEstNcm, rows keyed by Codigo and Excecao),
// the tax-burden rates shown to consumers, the ICMS group it points to and
// the IPI rate of the code (table TIPI).
//
// A saved NCM is published as TNcmAtualizado; the NCM of an open document
// item (TNcmItemNota) follows it.

#include "domain/masterdata/UIPI.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// XXXX.XX.XX: the first four characters, then "." and characters 5-6 when
// the text is longer than 4, then "." and characters 7-8 when longer than 6.
std::string FormataNCM(std::string_view ncm);
// Pharmaceutical products: the code begins with 3001 to 3006.
bool NCMDeMedicamento(std::string_view ncm);
// Whether TEstNCM holds a row of that code (any exception).
bool NCMCadastrado(std::string_view codigo);

class TNCM : public TTableRecord<TNCM> {
    DOV_ACTIVE_RECORD(TNCM, TTableRecord<TNCM>)
public:
    std::string Codigo;
    std::string Descricao;
    int32_t Excecao = 0;
    TDateTime VigenciaInicio;
    TDateTime VigenciaFim;
    float AliqMunicipal = 0;  // percent
    float AliqEstadual = 0;
    float AliqNacional = 0;
    float AliqInternacional = 0;
    int32_t IdGrupoICMS = 0;
    bool CalculaFCPST = false;
    uint8_t BeneficioFiscal = 0;
    bool Customizado = false;

    // The row written by Save: UPDATE OR INSERT matching (Codigo, Excecao),
    // in every state, whatever the validation says; the acting user's id in
    // IdUsuario. Loading reads the aliased columns of the NCM query
    // (NCM_Codigo, ...), see LoadFromDataSet.
    static const TRecordSchema<TNCM>& Schema();
    static std::string GetTableName() { return "TEstNcm"; }

    void Initialize() override;

    // The NCM row, then an event TNcmAtualizado carrying this record. The
    // IPI row is not written. Answers true.
    bool Save() override;
    // Refused: an NCM is read by code and exception (CarregaPorCodigo).
    void Load(int id) override;
    // ("NCM", code).
    TPrimaryKey GetPrimaryKey() const override;
    // The columns of the NCM query under their aliases (NCM_Codigo,
    // NCM_Descricao, NCM_Excecao, Vigencia_Inicio, Vigencia_Fim,
    // NCM_AliqMunicipal, NCM_AliqEstadual, NCM_AliqNacional,
    // NCM_AliqInternacional, NCM_IdGrupoICMS, NCM_CalculaFCPST,
    // NCM_BeneficioFiscal, NCM_Customizado), then the IPI from the same row
    // (NCM, CST, Aliquota).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // CarregaPorCodigo of the code held with exception 0; then the changed
    // flag is cleared.
    TActiveRecord& Refresh() override;
    // The same Codigo text; other must be an NCM (std::bad_cast otherwise).
    bool Equals(const TActiveRecord* other) const override;
    // FormataNCM of the code.
    std::string ToString() const override;
    // Code, description, exception, ICMS group, FCP-ST flag, fiscal benefit
    // and the four rates; not Customizado, the validity dates or the IPI.
    void AssignTo(TActiveRecord& dest) const override;

    // The row of that code and exception with its IPI; false (the record
    // unchanged) when there is none.
    bool CarregaPorCodigo(std::string_view codigo, int32_t excecao);
    // Stores the code and marks the record changed.
    void SetCodigo(std::string_view codigo);
    // The first eight digits of the code.
    std::string GetCodigoNCM() const;

    TIPI& IPI() const { return *FIPI; }

    // A new NCM read by CarregaPorCodigo; nullptr when there is no row.
    static std::unique_ptr<TNCM> Localiza(std::string_view codigo, int32_t excecao);

private:
    std::unique_ptr<TIPI> FIPI;
};

// Published after every NCM save.
class TNcmAtualizado : public TEvent {
    DOV_CLASS(TNcmAtualizado, TEvent)
public:
    TNCM* NCM = nullptr;  // the NCM just saved; not owned
};

// The NCM of a document item: a copy of the catalogue's NCM with the
// item-side origin of the code. While it lives it follows every save of an
// NCM of the same code.
class TNcmItemNota : public TNCM, public IEventSubscriber {
    DOV_ACTIVE_RECORD(TNcmItemNota, TNCM)
public:
    ~TNcmItemNota() override;

    uint8_t Origem = 0;  // item-side origin (the purchase-invoice items store 1 or 2)

    void Initialize() override;
    // The NCM copy; into another item also the origin.
    void AssignTo(TActiveRecord& dest) const override;

    // Copies ncm into this item (as TNCM::AssignTo does) and sets the origin.
    void AtribuiNCM(const TNCM& ncm, uint8_t origem);
    // Reads the NCM of that code and exception and assigns whatever it then
    // holds (empty fields when there is no row), with the origin.
    void CarregaNCM(std::string_view codigo, int32_t excecao, uint8_t origem);

    // A saved NCM whose eight-digit code is this item's code is copied into
    // the item; the origin stays.
    void Handle(TEvent& event) override;
};
