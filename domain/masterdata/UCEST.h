#pragma once
// The CEST: the seven-digit code of goods under ICMS tax substitution
// (table TEstCEST, one row per CEST and the NCM, or NCM prefix, it applies
// to) with the two MVA rates of the substitution.

#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// XX.XXX.XX: characters 1-2, 3-5 and 6-7 joined by "."; empty for a text
// of blanks only.
std::string FormataCEST(std::string_view cest);

// What the CEST search of the tax-table cache found: the first row (the
// longest matching NCM) and the number of rows.
struct TPesquisaCEST {
    std::string CEST;
    std::string NCM;
    std::string Descricao;
    std::string Segmento;  // the first two characters of the CEST
    double AliqMVA = 0;
    double AliqMVA1 = 0;
    int32_t Quantidade = 0;  // rows found
};

class TCEST : public TTableRecord<TCEST> {
    DOV_ACTIVE_RECORD(TCEST, TTableRecord<TCEST>)
public:
    std::string CEST;
    std::string NCM;  // the NCM or NCM prefix the CEST applies to
    std::string Descricao;
    std::string Tabela;
    double AliqMVA = 0;   // percent, the first MVA
    double AliqMVA1 = 0;  // percent, the second MVA

    // How a document item's CEST was decided; set and stored by the items,
    // never loaded or saved here.
    uint8_t Status = 0;
    std::string Mensagem;
    uint8_t Origem = 0;  // 2 the invoice, 3 the supplier's product link, 4 the user

    // UPDATE OR INSERT by the table's key (CEST, NCM) in every state,
    // whatever the validation says.
    static const TRecordSchema<TCEST>& Schema();

    // CarregaPorCEST of the code held; then the changed flag is cleared.
    TActiveRecord& Refresh() override;
    // FormataCEST of the code.
    std::string ToString() const override;

    // Empties CEST, NCM and Descricao and zeroes AliqMVA.
    void Limpa();
    // Limpa, stores the code and marks the record changed.
    void SetCodigo(std::string_view codigo);
    // Reads the (first) row of the code, unless the code is empty or is the
    // one held with a description. A code without a row changes nothing.
    void CarregaPorCEST(std::string_view codigo);
    // CEST, NCM, Descricao and the two MVAs of a search result.
    void AtribuiPesquisa(const TPesquisaCEST& pesquisa);
    // CEST, Descricao, NCM, the two MVAs and the item fields; not Tabela.
    void Copia(const TCEST& outro);
    // The first two characters of the code.
    std::string Segmento() const;

    // A new CEST after CarregaPorCEST, also when nothing was found.
    static std::unique_ptr<TCEST> CriaPorCEST(std::string_view codigo);
    // Whether the CEST may go with the NCM: true when either is empty, else
    // when TEstCEST has a row of the CEST whose NCM is empty or one of the
    // NCM's prefixes of 2, 4, 5, 6, 7 or 8 characters.
    static bool CompativelComNCM(std::string_view cest, std::string_view ncm);
};

// The CEST table changed (nothing in this program publishes it).
class TEventoCESTsAtualizados : public TEvent {
    DOV_CLASS(TEventoCESTsAtualizados, TEvent)
};

namespace UCEST {

// The prefixes of an NCM by which CEST rows are stored: its first 2, 4, 5,
// 6, 7 and 8 characters.
constexpr int TamanhosPrefixoNCM[] = {2, 4, 5, 6, 7, 8};

}  // namespace UCEST
