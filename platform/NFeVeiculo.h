#pragma once
// The new-vehicle group of an NF-e item ("veicProd" of the layout), as the
// fiscal documents hand it to the invoice writer: a plain value with the
// layout's fields in the layout's order, and the code lists of its two
// coded fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NFeVeiculo {

// tpOp: "1" sale by a dealer, "2" direct billing to the consumer, "3"
// direct sale to a large consumer, "0" other.
enum class TTipoOperacao : uint8_t {
    VendaConcessionaria = 0,  // "1"
    FaturamentoDireto = 1,    // "2"
    VendaDireta = 2,          // "3"
    Outros = 3,               // "0"
};

// condVeic: "1" finished, "2" unfinished, "3" semi-finished.
enum class TCondicaoVeiculo : uint8_t {
    Acabado = 0,      // "1"
    Inacabado = 1,    // "2"
    SemiAcabado = 2,  // "3"
};

std::string TipoOperacaoToStr(TTipoOperacao value);
// The value of a code; none for a text outside the list.
std::optional<TTipoOperacao> StrToTipoOperacao(std::string_view code);
std::string CondicaoVeiculoToStr(TCondicaoVeiculo value);
std::optional<TCondicaoVeiculo> StrToCondicaoVeiculo(std::string_view code);

struct TVeiculo {
    TTipoOperacao tpOp = TTipoOperacao::VendaConcessionaria;
    std::string chassi;
    std::string cCor;  // the manufacturer's colour code
    std::string xCor;  // the colour's description
    std::string pot;   // power
    std::string cilin; // engine displacement
    std::string pesoL;
    std::string pesoB;
    std::string nSerie;
    std::string tpComb;  // fuel type
    std::string nMotor;
    std::string CMT;   // maximum traction capacity
    std::string dist;  // distance between axles
    int32_t anoMod = 0;
    int32_t anoFab = 0;
    std::string tpPint;  // paint type
    int32_t tpVeic = 0;
    int32_t espVeic = 0;
    std::string VIN;  // remarked VIN
    TCondicaoVeiculo condVeic = TCondicaoVeiculo::Acabado;
    std::string cMod;           // DENATRAN brand/model code
    std::string cCorDENATRAN;
    int32_t lota = 0;    // seating capacity
    int32_t tpRest = 0;  // restriction type
};

}  // namespace NFeVeiculo
