/*
 * Copies and derives the tax amounts of one document item in memory. The Assign methods copy field
 * by field, and the composite objects pass the work on to their two parts. The derived amounts are
 * worked out on each call from the public fields, so nothing has to be refreshed after a field
 * changes. Results that are rounded to cents also pass through semZeroNegativo.
 */
#include "domain/masterdata/UTributacao.h"

#include "foundation/DovMath.h"
#include "foundation/UParametros.h"

namespace {

// The third argument is the result for a divisor that is not positive, so callers need no check of
// their own.
double divide(double dividend, double divisor) { return double(SafeDivide(dividend, divisor, Currency(0), -1)); }

// A rounded amount of -0.00 is shown and stored as 0.00.
double semZeroNegativo(double value) { return value == 0 ? 0.0 : value; }

}  // namespace

TTributo CriaTributo(std::string_view cst, Currency aliquota) { return TTributo{std::string(cst), aliquota}; }

// ---------------------------------------------------------------------------
// TTributacao, TFCP, TFCPST

void TTributacao::Assign(const TTributacao& other) {
    CST = other.CST;
    Aliquota = other.Aliquota;
    Base = other.Base;
    Valor = other.Valor;
}

void TFCP::Assign(const TFCP& other) {
    Aliquota = other.Aliquota;
    Base = other.Base;
    Valor = other.Valor;
}

void TFCPST::Assign(const TFCPST& other) {
    Recolhido.Assign(other.Recolhido);
    Devido.Assign(other.Devido);
}

// ---------------------------------------------------------------------------
// TDetalheDIFAL

void TDetalheDIFAL::Assign(const TDetalheDIFAL& other) {
    pICMSOrigem = other.pICMSOrigem;
    vICMSOrigem = other.vICMSOrigem;
    pFCP = other.pFCP;
    pICMSDestino = other.pICMSDestino;
    vICMSDestino = other.vICMSDestino;
    vBCST = other.vBCST;
    OutrosEncargos = other.OutrosEncargos;
    ValorOperacao = other.ValorOperacao;
    pRedBCOrigem = other.pRedBCOrigem;
    pRedBCDestino = other.pRedBCDestino;
    vRedBCOrigem = other.vRedBCOrigem;
    vBCDestinoRed = other.vBCDestinoRed;
    vRedBCDestino = other.vRedBCDestino;
    vBCSemICMS = other.vBCSemICMS;
    vBCOrigemAjust = other.vBCOrigemAjust;
    vBCDestino = other.vBCDestino;
}

double TDetalheDIFAL::BaseCalculo() const { return ValorOperacao + OutrosEncargos; }

double TDetalheDIFAL::BaseCalculoLiquida() const { return BaseCalculo() - vRedBCOrigem; }

double TDetalheDIFAL::AliquotaTotal() const { return pICMSDestino + pFCP; }

// A rate of 12 with a base reduction of 50 percent gives 12 x (1 - 0.5) = 6.
double TDetalheDIFAL::AliquotaEfetiva() const { return pICMSOrigem * (1 - pRedBCOrigem / 100); }

double TDetalheDIFAL::ValorICMSPorDentro() const {
    // A base of 880 without its ICMS at a rate of 12 grosses up to 880 / 0.88 = 1000, and the tax
    // below is 120.00. At a rate of 100 the divisor is 0, so both bruto and the tax become 0.
    double bruto = divide(vBCSemICMS, 1 - pICMSOrigem / 100);
    return semZeroNegativo(RoundDecimals(divide(bruto * pICMSOrigem, 100), 2));
}

double TDetalheDIFAL::ValorDIFAL() const { return semZeroNegativo(RoundDecimals(vICMSDestino, 2)); }

double TDetalheDIFAL::ValorICMS() const { return vICMSOrigem; }

// ---------------------------------------------------------------------------
// TDIFAL

void TDIFAL::Assign(const TDIFAL& other) {
    Recolhido.Assign(other.Recolhido);
    Devido.Assign(other.Devido);
    Aplicar = other.Aplicar;
    Manual = other.Manual;
    SubstituicaoTributaria = other.SubstituicaoTributaria;
    ValorRecolhido = other.ValorRecolhido;
    ValorDevido = other.ValorDevido;
}

double TDIFAL::ValorDIFAL() const {
    // The amounts come from this object's own ValorDevido and ValorRecolhido, not from the two
    // sides. The sign is tested after rounding, so a difference of -0.004 counts as 0 and never
    // reaches the parameter.
    double diferenca = semZeroNegativo(RoundDecimals(ValorDevido - ValorRecolhido, 2));
    if (diferenca >= 0) {
        return diferenca;
    }
    return Parametro(TParametroEnum::DIFAL_IgnoraNEGATIVO).AsBoolean() ? 0.0 : diferenca;
}
