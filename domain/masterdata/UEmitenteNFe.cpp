/*
 * Answers the emitter views straight from an NF-e's emitter group. Each getter reads its field at
 * the time of the call and returns a copy, so a later change to the group shows in the next call
 * but not in values already returned. Building a TEmitenteNFe also builds the address view over
 * the same group's EnderEmit, so one TEmit serves both.
 */
#include "domain/masterdata/UEmitenteNFe.h"

#include "platform/NFeEmitente.h"

#include <memory>

// ---------------------------------------------------------------------------
// TEnderecoEmitenteNFe

std::string TEnderecoEmitenteNFe::Logradouro() const { return FEndereco.xLgr; }
std::string TEnderecoEmitenteNFe::Numero() const { return FEndereco.nro; }
std::string TEnderecoEmitenteNFe::Complemento() const { return FEndereco.xCpl; }
std::string TEnderecoEmitenteNFe::Bairro() const { return FEndereco.xBairro; }
int32_t TEnderecoEmitenteNFe::CodigoMunicipio() const { return FEndereco.cMun; }
std::string TEnderecoEmitenteNFe::Municipio() const { return FEndereco.xMun; }
std::string TEnderecoEmitenteNFe::UF() const { return FEndereco.UF; }
int32_t TEnderecoEmitenteNFe::CEP() const { return FEndereco.CEP; }
int32_t TEnderecoEmitenteNFe::CodigoPais() const { return FEndereco.cPais; }
std::string TEnderecoEmitenteNFe::Pais() const { return FEndereco.xPais; }
std::string TEnderecoEmitenteNFe::Fone() const { return FEndereco.fone; }

// ---------------------------------------------------------------------------
// TEmitenteNFe

TEmitenteNFe::TEmitenteNFe(const TEmit& emitente)
    : TEmitenteAdapter(std::make_unique<TEnderecoEmitenteNFe>(emitente.EnderEmit)), FEmitente(emitente) {}

// CNPJ and CPF share one field in the group, so the view does not tell which of the two it
// returns.
std::string TEmitenteNFe::CNPJCPF() const { return FEmitente.CNPJCPF; }
std::string TEmitenteNFe::RazaoSocial() const { return FEmitente.xNome; }
std::string TEmitenteNFe::IE() const { return FEmitente.IE; }
std::string TEmitenteNFe::IEST() const { return FEmitente.IEST; }
std::string TEmitenteNFe::NomeFantasia() const { return FEmitente.xFant; }
// The number as the group holds it, not the "1" to "4" text that CRTToStr makes for a company's
// row.
uint8_t TEmitenteNFe::CRT() const { return FEmitente.CRT; }
std::string TEmitenteNFe::IM() const { return FEmitente.IM; }
std::string TEmitenteNFe::CNAE() const { return FEmitente.CNAE; }
