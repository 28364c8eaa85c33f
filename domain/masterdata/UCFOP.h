#pragma once
// The CFOP (fiscal code of operations and services) of document items,
// table TGerCFOP, and the rules between exit codes (first digit 5, 6 or 7)
// and entry codes (first digit 1, 2 or 3): a purchase turns the supplier's
// exit CFOP into the buyer's entry CFOP.

#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"

#include <memory>
#include <string>
#include <string_view>

class TCFOP : public TTableRecord<TCFOP> {
    DOV_ACTIVE_RECORD(TCFOP, TTableRecord<TCFOP>)
public:
    std::string Codigo;
    std::string Descricao;
    std::string IdRelacionada;  // the related CFOP's code
    bool MovimentaEstoque = false;
    bool ImpostoSuspenso = false;
    std::string NatBaseCredito;  // nature of the credit base
    std::string DescricaoNatBaseCredito;

    // By state: INSERT, UPDATE by Codigo, DELETE by Codigo, nothing when
    // viewing.
    static const TRecordSchema<TCFOP>& Schema();

    // The row by state, then TEventoCFOPAtualizado in every state.
    bool Save() override;
    std::string ToString() const override { return Codigo; }

    // Nothing when the code is the one held; else the row of the code, and
    // the record becomes editing. A code without a row raises
    // ERecordNotFound (the record keeps its values).
    void CarregaPorCodigo(std::string_view codigo);
    // An exit code: first digit 5, 6 or 7 (false for an empty code).
    bool EhSaida() const;
};

// Published after every CFOP save; the tax-table cache reloads its CFOPs.
class TEventoCFOPAtualizado : public TEvent {
    DOV_CLASS(TEventoCFOPAtualizado, TEvent)
};

// Not an entry code: the first digit is not 1, 2 or 3 (true for an empty
// code, which is no entry code either).
bool CFOPForaDeEntrada(std::string_view codigo);
// Exit to entry (paraSaida false) subtracts 4000 from a code beginning with
// 5, 6 or 7; entry to exit adds 4000 to one beginning with 1, 2 or 3; any
// other code comes back as its number (0 when it is not one). Empty gives
// empty.
std::string InverteCFOP(std::string_view codigo, bool paraSaida);
// The entry CFOP of an exit code, from the tax-table cache: the code's
// related CFOP when both are cached; else the code 4000 lower when that one
// is cached; else a record holding only the given code.
std::unique_ptr<TCFOP> CFOPEntradaCorrespondente(std::string_view codigo);
