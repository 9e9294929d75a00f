local function main()
  local n = 0
  local inc = function() n = n + 1 end
  for i = 1, 1000000 do
    inc()
  end
  print(n)
end
main()
